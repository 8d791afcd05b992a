// The About dialog's Manual opens the manual of the interface language, as
// the menu's Manual does. Its own program: the languages it loads stay
// loaded for the rest of the run.
#include "core/ui_language.h"
#include "dialogs/about_dialog.h"
#include "dialogs/document_opener.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// Each data row builds a dialog over a temporary folder that holds just that row's manuals, clicks
// the Manual label and compares the path that reaches the opener hook with the expected file in
// that folder.
class TestAboutManual : public QObject {
    Q_OBJECT

private slots:
    void manual_in_the_interface_language_data()
    {
        QTest::addColumn<QStringList>("wanted");  // the system's languages
        QTest::addColumn<QStringList>("manuals");
        QTest::addColumn<QString>("expected");
        const QStringList both{"manual.html", "manual_es.html"};
        QTest::newRow("Spanish") << QStringList{"es-ES", "es"} << both << "manual_es.html";
        QTest::newRow("Mexican Spanish") << QStringList{"es-MX", "es"} << both << "manual_es.html";
        // The fallback case: Spanish is wanted but only manual.html is on disk, so the plain
        // manual must open.
        QTest::newRow("Spanish, no Spanish manual")
            << QStringList{"es-ES", "es"} << QStringList{"manual.html"} << "manual.html";
        QTest::newRow("English") << QStringList{"en-US", "en"} << both << "manual.html";
        QTest::newRow("the C locale") << QStringList{"C"} << both << "manual.html";
    }
    void manual_in_the_interface_language()
    {
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, manuals);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& name : manuals) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
        }
        // Installed before the dialog is built, so that its constructor already runs under the
        // wanted languages.
        ui_language::install_for(*qApp, wanted, QStringLiteral(UI_TRANSLATIONS_DIR));
        QStringList opened;
        // Records the path instead of starting a program. Returning true reports success, which is
        // why no error label is expected at the end.
        set_document_opener_hook([&](const QString& path, QString*) {
            opened << path;
            return true;
        });
        AboutDialog dialog(nullptr, dir.path());
        QLabel* manual = nullptr;
        // The map goes from label to document and holds the plain name manual.html in every row,
        // so the label is found by value. Its text is no good for this, as it may be translated.
        for (auto it = dialog.link_documents.constBegin(); it != dialog.link_documents.constEnd();
             ++it)
            if (it.value() == QLatin1String("manual.html"))
                manual = it.key();
        QVERIFY(manual);
        QTest::mouseClick(manual, Qt::LeftButton);
        // The hook refers to the local list, so it goes before the comparisons below, which leave
        // the function when they fail.
        set_document_opener_hook({});
        QCOMPARE(opened, QStringList{QDir(dir.path()).filePath(expected)});
        QVERIFY(manual->accessibleDescription().endsWith(expected));
        QVERIFY(!dialog.error_label);
    }
};

QTEST_MAIN(TestAboutManual)
#include "test_about_manual.moc"
