// Which interface translation is loaded for the user's languages, and what
// a loaded one changes: our texts, Qt's standard buttons and plural forms.
#include "core/ui_language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

// Asked of a child started with the environment under test: the process
// reads its locale once, at start.
const char* const PRINT_LANGUAGE = "--print-language";

const QString QM_DIR = QStringLiteral(UI_TRANSLATIONS_DIR);

void remove_translators()
{
    // The list is a copy, so deleting the application's children while going through it does no
    // harm. Translators without the application as an ancestor are not found.
    const QList<QTranslator*> translators = qApp->findChildren<QTranslator*>();
    for (QTranslator* translator : translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

}  // namespace

class TestUiLanguage : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test and each table row, failed ones included, so a translation
    // loaded by one does not reach the next.
    void cleanup() { remove_translators(); }

    void choose_data()
    {
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QString>("chosen");
        // Wanted names use hyphens, as Qt lists the user's languages; available ones use the
        // underscores of the file names. An empty result means the built-in English.
        const QStringList es{QStringLiteral("es")};
        QTest::newRow("Spain") << QStringList{"es-ES", "es"} << es << "es";
        QTest::newRow("Latin America") << QStringList{"es-419"} << es << "es";
        QTest::newRow("C locale") << QStringList{"C"} << es << "";
        QTest::newRow("POSIX") << QStringList{"POSIX"} << es << "";
        QTest::newRow("English") << QStringList{"en-US", "en"} << es << "";
        // English ends the search, because it needs no file: the Spanish after it is not
        // considered.
        QTest::newRow("English before Spanish") << QStringList{"en-GB", "es"} << es << "";
        // A language without a file is passed over, and the next one wanted gets its turn.
        QTest::newRow("no French, then Spanish") << QStringList{"fr-FR", "fr", "es"} << es << "es";
        QTest::newRow("nothing for German") << QStringList{"de-DE", "de"} << es << "";
        QTest::newRow("nothing wanted") << QStringList{} << es << "";
        QTest::newRow("nothing available") << QStringList{"es-ES"} << QStringList{} << "";
        // The closer match wins, although plain "pt" comes first in the list.
        QTest::newRow("region first")
            << QStringList{"pt-BR"} << QStringList{"pt", "pt_BR"} << "pt_BR";
        // Parts are dropped from the wanted name only. "pt-PT" may fall back to "pt" but not
        // across to another region.
        QTest::newRow("no region unasked") << QStringList{"pt-PT"} << QStringList{"pt_BR"} << "";
        QTest::newRow("script and region")
            << QStringList{"zh-Hant-TW"} << QStringList{"zh_Hant"} << "zh_Hant";
    }
    void choose()
    {
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, available);
        QFETCH(QString, chosen);
        QCOMPARE(ui_language::choose(wanted, available), chosen);
    }

    void available_names_the_files()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The files stay empty, so the names alone decide. The last three fail on a missing
        // language, a different prefix and a different ending.
        for (const char* name :
             {"nalemi_es.qm", "nalemi_pt_BR.qm", "nalemi_.qm", "qtbase_fr.qm", "nalemi_de.ts"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList found = ui_language::available(dir.path());
        // Sorted because the order of the result is not what is tested.
        found.sort();
        QCOMPARE(found, (QStringList{"es", "pt_BR"}));
        QVERIFY(ui_language::available(dir.filePath(QStringLiteral("missing"))).isEmpty());
    }

    void spanish_loads_ours_and_qts()
    {
        QCOMPARE(ui_language::install_for(*qApp, {"es-ES", "es"}, QM_DIR), QStringLiteral("es"));
        QCOMPARE(ui_language::loaded(), QStringLiteral("es"));
        QCOMPARE(QCoreApplication::translate("EditorWindow", "Save"), QStringLiteral("Guardar"));
        // A standard button, from Qt's own translation.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Cancelar"));
        // The count picks between the two forms, and the number replaces %n.
        QCOMPARE(ui_language::counted("EditorWindow", "1 verse", "%n verses", 1),
                 QStringLiteral("1 versículo"));
        QCOMPARE(ui_language::counted("EditorWindow", "1 verse", "%n verses", 3),
                 QStringLiteral("3 versículos"));
    }

    void english_loads_nothing()
    {
        // The first list also has Spanish at its end, so a search that went past English would
        // load it.
        for (const QStringList& wanted : {QStringList{"en-US", "en", "es"}, QStringList{"C"}}) {
            // What an earlier load reported does not outlive the next.
            QCOMPARE(ui_language::install_for(*qApp, {"es"}, QM_DIR), QStringLiteral("es"));
            // Taken out by hand, so that a translator found further down can only come from the
            // second call.
            remove_translators();
            QCOMPARE(ui_language::install_for(*qApp, wanted, QM_DIR), QString());
            QCOMPARE(ui_language::loaded(), QString());
            QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
        }
        QCOMPARE(QCoreApplication::translate("EditorWindow", "Save"), QStringLiteral("Save"));
        QCOMPARE(ui_language::counted("EditorWindow", "1 verse", "%n verses", 1),
                 QStringLiteral("1 verse"));
        // Zero takes the plural form. So does 21 below, which some languages treat like one.
        QCOMPARE(ui_language::counted("EditorWindow", "1 verse", "%n verses", 0),
                 QStringLiteral("0 verses"));
        QCOMPARE(ui_language::counted("EditorWindow", "1 verse", "%n verses", 21),
                 QStringLiteral("21 verses"));
    }

    // A missing or broken file leaves the interface English.
    void unreadable_translation_loads_nothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The name is right, so the file gets chosen and the failure comes only when its content
        // is read.
        QFile broken(dir.filePath(QStringLiteral("nalemi_es.qm")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a translation");
        broken.close();
        QCOMPARE(ui_language::install_for(*qApp, {"es"}, dir.path()), QString());
        QCOMPARE(ui_language::loaded(), QString());
        // The translator that failed to load must not stay behind as a child of the application.
        QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
    }

    // The environment decides, the way Qt reads it.
    void system_locale_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("LANG=C") << QStringList{"LANG=C"} << "";
        QTest::newRow("LANG=en_US") << QStringList{"LANG=en_US.UTF-8"} << "";
        QTest::newRow("LANG=es_ES") << QStringList{"LANG=es_ES.UTF-8"} << "es";
        QTest::newRow("LANG=es_MX") << QStringList{"LANG=es_MX.UTF-8"} << "es";
        QTest::newRow("LC_MESSAGES over LANG")
            << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=es_ES.UTF-8"} << "es";
        QTest::newRow("LC_ALL over LC_MESSAGES")
            << QStringList{"LC_MESSAGES=es_ES.UTF-8", "LC_ALL=en_GB.UTF-8"} << "";
        // LANGUAGE is a colon-separated list that goes before LANG. French has no file here, so
        // Spanish is used.
        QTest::newRow("LANGUAGE list") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=fr:es"} << "es";
        QTest::newRow("LANGUAGE English first")
            << QStringList{"LANG=es_ES.UTF-8", "LANGUAGE=en:es"} << "";
        // LANGUAGE counts for nothing while the locale in force is C, whether that comes from
        // LANG, from LC_ALL or, as in the last row, from nothing being set.
        QTest::newRow("LANGUAGE under LANG=C") << QStringList{"LANG=C", "LANGUAGE=es"} << "";
        QTest::newRow("LANGUAGE under LC_ALL=C.UTF-8")
            << QStringList{"LANG=es_ES.UTF-8", "LC_ALL=C.UTF-8", "LANGUAGE=es"} << "";
        QTest::newRow("LANGUAGE with nothing else set") << QStringList{"LANGUAGE=es"} << "";
    }
    void system_locale()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, chosen);
        // The child keeps the rest of the environment, but these four are removed first so that
        // the settings of whoever runs the tests cannot decide the result.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(name));
        // Split at the first "=": "LANGUAGE=fr:es" gives the name "LANGUAGE" and the value
        // "fr:es".
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        QProcess child;
        child.setProcessEnvironment(env);
        // The child is this same program; main() sees the argument and prints the language instead
        // of running the tests.
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(PRINT_LANGUAGE)});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        // Trimming removes the line end that puts() adds, so a blank line compares equal to the
        // empty name for English.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), chosen);
    }
};

// Written out instead of using a QtTest macro, because the program also serves as the child of
// system_locale().
int main(int argc, char* argv[])
{
    // Made before the argument is looked at, since the child needs the application to install into
    // as well.
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], PRINT_LANGUAGE) == 0) {
        // Nothing else may go to standard output here: the parent compares all of it.
        std::puts(qPrintable(ui_language::install(app, QM_DIR)));
        return 0;
    }
    TestUiLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ui_language.moc"
