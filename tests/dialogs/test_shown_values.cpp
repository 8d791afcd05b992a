// Stored settings in dropdowns: each stored value shown in the interface's
// language and given back unchanged, whatever the language.
#include "core/preferences_keys.h"
#include "core/settings_keys.h"
#include "dialogs/shown_values.h"
#include "tests/common/layout_check.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

using shown_values::Kind;

namespace {

const QString SPANISH_QM = QStringLiteral(UI_TRANSLATIONS_DIR "/nalemi_es.qm");

const std::pair<Kind, const char*> KINDS[] = {
    {Kind::UpdateInterval, "update interval"},
    {Kind::Font, "font"},
    {Kind::ImageFormat, "image format"},
    {Kind::ScreenshotResolution, "screenshot resolution"},
    {Kind::LogoPosition, "logo position"},
    {Kind::BoxPosition, "box position"},
    {Kind::PictureFit, "picture fit"},
};

// Every value comes back from what it shows, and no two show alike.
void check_round_trip(Kind kind)
{
    QStringList seen;
    for (const QString& value : shown_values::values(kind)) {
        const QString text = shown_values::shown(kind, value);
        QVERIFY2(!text.isEmpty(), qPrintable(value));
        QVERIFY2(!seen.contains(text), qPrintable(text));
        seen << text;
        QCOMPARE(shown_values::stored(kind, text), value);
    }
}

}  // namespace

class TestShownValues : public QObject {
    Q_OBJECT

private slots:
    // The lists are the settings table's own, and hold its defaults.
    void values_are_the_stored_ones()
    {
        QStringList intervals;
        for (const auto& [name, ms] : settings_keys::update_intervals())
            intervals << name;
        QCOMPARE(shown_values::values(Kind::UpdateInterval), intervals);
        QCOMPARE(shown_values::values(Kind::Font), settings_keys::FONT_OPTIONS);
        const std::pair<Kind, const settings_keys::Key*> defaults[] = {
            {Kind::UpdateInterval, &settings_keys::DEFAULT_UPDATE_INTERVAL},
            {Kind::Font, &settings_keys::DEFAULT_FONT},
            {Kind::ImageFormat, &settings_keys::DEFAULT_IMAGE_FORMAT},
            {Kind::ScreenshotResolution, &settings_keys::DEFAULT_SCREENSHOT_RESOLUTION},
            {Kind::LogoPosition, &settings_keys::LOGO_POSITION},
        };
        for (const auto& [kind, key] : defaults)
            QVERIFY2(shown_values::values(kind).contains(QLatin1String(key->text_default)),
                     key->name);
        // preferences.json's choices, in the table's order.
        QCOMPARE(shown_values::values(Kind::BoxPosition),
                 preferences_keys::BOX_POSITION.choice_list());
        QCOMPARE(shown_values::values(Kind::PictureFit),
                 preferences_keys::PICTURE_FIT.choice_list());
    }

    void english_shows_the_stored_values_data()
    {
        QTest::addColumn<int>("kind_number");
        for (const auto& [kind, name] : KINDS)
            QTest::newRow(name) << int(kind);
    }
    void english_shows_the_stored_values()
    {
        QFETCH(int, kind_number);
        const Kind kind = Kind(kind_number);
        for (const QString& value : shown_values::values(kind))
            QCOMPARE(shown_values::shown(kind, value), value);
        check_round_trip(kind);
    }

    void spanish_round_trips_data() { english_shows_the_stored_values_data(); }
    void spanish_round_trips()
    {
        QFETCH(int, kind_number);
        const Kind kind = Kind(kind_number);
        layout_check::Language spanish(SPANISH_QM, QString());
        QVERIFY(spanish.loaded);
        check_round_trip(kind);
    }

    void spanish_words()
    {
        layout_check::Language spanish(SPANISH_QM, QString());
        QVERIFY(spanish.loaded);
        QCOMPARE(shown_values::shown(Kind::UpdateInterval, QStringLiteral("1 minute")),
                 QStringLiteral("1 minuto"));
        QCOMPARE(shown_values::shown(Kind::UpdateInterval, QStringLiteral("30 Seconds")),
                 QStringLiteral("30 segundos"));
        QCOMPARE(shown_values::shown(Kind::LogoPosition, QStringLiteral("Bottom Right")),
                 QStringLiteral("Abajo a la derecha"));
        // Words are translated, names are not.
        for (const QString& value : shown_values::values(Kind::UpdateInterval))
            QVERIFY2(shown_values::shown(Kind::UpdateInterval, value) != value, qPrintable(value));
        for (const Kind kind : {Kind::LogoPosition, Kind::BoxPosition, Kind::PictureFit})
            for (const QString& value : shown_values::values(kind))
                QVERIFY2(shown_values::shown(kind, value) != value, qPrintable(value));
        for (const QString& family : shown_values::values(Kind::Font))
            QCOMPARE(shown_values::shown(Kind::Font, family), family);
        // One kind's word is not another's: "png" is no interval.
        QCOMPARE(shown_values::stored(Kind::UpdateInterval, QStringLiteral("Abajo a la derecha")),
                 QStringLiteral("Abajo a la derecha"));
    }

    // A value from a hand-edited file, or from a later version, shows as it is.
    void unknown_values_pass_through()
    {
        layout_check::Language spanish(SPANISH_QM, QString());
        QVERIFY(spanish.loaded);
        QCOMPARE(shown_values::shown(Kind::LogoPosition, QStringLiteral("Middle")),
                 QStringLiteral("Middle"));
        QCOMPARE(shown_values::stored(Kind::LogoPosition, QStringLiteral("Middle")),
                 QStringLiteral("Middle"));
        QCOMPARE(shown_values::shown(Kind::UpdateInterval, QString()), QString());
    }

    // A Spanish dropdown shows Spanish and hands back English, both when the
    // program selects a stored value and when the user picks an entry.
    void spanish_dropdown_keeps_english()
    {
        layout_check::Language spanish(SPANISH_QM, QString());
        QVERIFY(spanish.loaded);
        QComboBox box;
        shown_values::fill(&box, Kind::UpdateInterval, shown_values::values(Kind::UpdateInterval));
        QCOMPARE(box.count(), 8);
        QCOMPARE(box.itemText(7), QStringLiteral("1 día"));

        QVERIFY(shown_values::select(&box, QStringLiteral("5 minutes")));
        QCOMPARE(box.currentText(), QStringLiteral("5 minutos"));
        QCOMPARE(shown_values::current(&box), QStringLiteral("5 minutes"));

        QSignalSpy changed(&box, &QComboBox::currentTextChanged);
        box.setCurrentIndex(box.findText(QStringLiteral("1 hora")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(shown_values::current(&box), QStringLiteral("1 hour"));

        // Neither a value the box does not offer nor a shown text selects anything.
        QVERIFY(!shown_values::select(&box, QStringLiteral("2 weeks")));
        QVERIFY(!shown_values::select(&box, QStringLiteral("1 minuto")));
        QCOMPARE(shown_values::current(&box), QStringLiteral("1 hour"));
    }

    // Entries added without a stored value (a translation's name) are their text.
    void entries_without_a_stored_value()
    {
        QComboBox box;
        box.addItems({QStringLiteral("KJV"), QStringLiteral("WEB")});
        QVERIFY(shown_values::select(&box, QStringLiteral("WEB")));
        QCOMPARE(shown_values::current(&box), QStringLiteral("WEB"));
    }
};

QTEST_MAIN(TestShownValues)
#include "test_shown_values.moc"
