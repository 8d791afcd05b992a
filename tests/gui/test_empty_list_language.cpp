// What the window says of a verse list it cannot use, in Spanish: the box in
// place of a verse, and the warning.
#include "tests/gui/gui_test_base.h"

#include <QLabel>
#include <QTest>
#include <QTranslator>

// Checks that the window speaks Spanish where it has no verse to show. Each test writes its list,
// installs the Spanish translator, builds the window and takes the translator away again. The
// expected words must therefore be in the label and the recorded messages by the end of
// construction. Qt looks a text up when it is asked for, so a translator installed after
// make_window() would be too late for them.
class TestEmptyListLanguage : public GuiTestBase {
    Q_OBJECT

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
    }

    void empty_list_in_spanish_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty array") << QByteArray("[]");
    }
    void empty_list_in_spanish()
    {
        QFETCH(QByteArray, list);
        // The "missing" row carries a null array, which also counts as empty, so no file is
        // written; "[]" has two bytes and is written as a valid list without entries.
        if (!list.isEmpty())
            write_file("messages.json", list);
        QTranslator spanish;
        QVERIFY(spanish.load(QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm")));
        QCoreApplication::installTranslator(&spanish);
        auto w = make_window();
        QCoreApplication::removeTranslator(&spanish);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QString("Sin versículos"));
        QCOMPARE(messages[0].text, QString("messages.json está vacío o no existe."));
        QCOMPARE(verse_label(*w)->text(),
                 QString("No hay versículos disponibles.\n\nRevise messages.json."));
    }

    // The box's own words for a verse it cannot show; the reference is the
    // user's and stays as written.
    void unknown_passages_in_spanish_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("verse the translation lacks") << "John 99:1"
                                                     << "Pasaje no encontrado\n\n- John 99:1";
        QTest::newRow("reference without a verse") << "Romans"
                                                   << "Pasaje no encontrado\n\n- Romans";
        QTest::newRow("empty entry") << ""
                                     << "Pasaje no encontrado\n\n- Referencia desconocida";
    }
    void unknown_passages_in_spanish()
    {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        // Even the row with an empty string writes a list of one entry, so the box must name an
        // unknown reference and not report an empty list.
        write_verse_list({entry});
        QTranslator spanish;
        QVERIFY(spanish.load(QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm")));
        QCoreApplication::installTranslator(&spanish);
        auto w = make_window();
        // Copied while the translator is still installed, so the comparison does not depend on
        // what its removal does to the label.
        const QString text = verse_label(*w)->text();
        QCoreApplication::removeTranslator(&spanish);
        QCOMPARE(text, shown);
    }
};

QTEST_MAIN(TestEmptyListLanguage)
#include "test_empty_list_language.moc"
