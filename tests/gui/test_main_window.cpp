// The main window's construction and the verse display cycle, driven
// through the real widgets.
#include "tests/gui/gui_test_base.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Builds a real window on a reset app folder and checks, through its widgets, timer and settings
// file, what start-up and a change of verse, font, interval or translation leave behind. Files
// generally have to be in place before make_window, since the window reads them while it is
// constructed; the tests then act through the dropdowns and the generate button. Hooks reaches
// state that no widget shows, and messages collects the warnings the window raises. With
// make_window(false) the window stays unshown, so a test sees what construction alone has done.
class TestMainWindow : public GuiTestBase {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so a broken list or odd
    // setting from one row does not reach the next. No messages.json is written here: the tests
    // for a missing list depend on that.
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
    }

    void construction_runs_no_handler_for_unchanged_selections()
    {
        // A snapshot write from any handler would drop the extra member.
        write_settings("  \"default_font\": \"Trebuchet MS\",\n  \"extra\": 1");
        // Read after the settings are written and before the window exists, so the comparison
        // covers the whole of construction, byte for byte.
        const QByteArray before = read_file("settings.json");
        write_verse_list({"John 3:16"});
        auto w = make_window(false);
        QCOMPARE(read_file("settings.json"), before);
        QCOMPARE(version_dropdown(*w)->currentText(), QString("KJV"));
        QCOMPARE(Hooks::verse_font(*w).family(), QString("Trebuchet MS"));
    }

    // The counterpart with another stored font: it must reach both the window's own font and the
    // label that draws the verse, yet applying it must not count as a change to be saved.
    void stored_selection_runs_its_handler_without_writing()
    {
        write_settings("  \"default_font\": \"Georgia\",\n  \"extra\": 1");
        const QByteArray before = read_file("settings.json");
        write_verse_list({"John 3:16"});
        auto w = make_window(false);
        QCOMPARE(Hooks::verse_font(*w).family(), QString("Georgia"));
        QCOMPARE(verse_label(*w)->font().family(), QString("Georgia"));
        QCOMPARE(read_file("settings.json"), before);
    }

    void control_bar_lists_controls_in_order()
    {
        write_verse_list({"John 3:16"});
        auto w = make_window();
        auto* bar = button_bar_widget(*w)->layout();
        // Five controls, the stretch, the paused mark and the menu button make 8. The stretch is a
        // layout item without a widget, and a hidden widget still keeps its place, so both count.
        QCOMPARE(bar->count(), 8);
        QCOMPARE(bar->itemAt(0)->widget(), save_button(*w));
        QCOMPARE(bar->itemAt(1)->widget(), generate_button(*w));
        QCOMPARE(bar->itemAt(2)->widget(), update_interval_dropdown(*w));
        QCOMPARE(bar->itemAt(3)->widget(), font_dropdown(*w));
        QCOMPARE(bar->itemAt(4)->widget(), version_dropdown(*w));
        QVERIFY(bar->itemAt(5)->spacerItem() != nullptr);
        // "Paused", shown only while paused, beside the "+".
        QCOMPARE(bar->itemAt(6)->widget(), part<QLabel>(*w, "paused_mark"));
        QCOMPARE(bar->itemAt(7)->widget(), menu_button(*w));
        QCOMPARE(save_button(*w)->text(), QString("Save Screenshot"));
        QCOMPARE(generate_button(*w)->text(), QString("Generate Verse"));
        QCOMPARE(menu_button(*w)->text(), QString("+"));
        // The button bar sits at the bottom, right under the picture.
        QVERIFY(button_bar_widget(*w)->geometry().top() >=
                wallpaper_label(*w)->geometry().bottom());
        QCOMPARE(update_interval_dropdown(*w)->count(), 8);
        QCOMPARE(update_interval_dropdown(*w)->itemText(0), QString("30 Seconds"));
        QCOMPARE(update_interval_dropdown(*w)->itemText(7), QString("1 day"));
        // The 52 translations; the separator between installed and the rest is none.
        int translations = 0;
        // A combo box separator is a row of its own and is included in count(); it is told apart
        // by the word stored under the accessible description role. With one separator, 52
        // translations make 53 rows.
        for (int row = 0; row < version_dropdown(*w)->count(); ++row)
            if (version_dropdown(*w)->itemData(row, Qt::AccessibleDescriptionRole).toString() !=
                QLatin1String("separator"))
                ++translations;
        QCOMPARE(translations, 52);
        QCOMPARE(font_dropdown(*w)->count(), 8);
    }

    // The expected text is the verses joined by single spaces, a blank line, then "- " and the
    // trimmed entry. A passage that is not found changes the first part only, so the reference
    // stays readable.
    void verse_box_text_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("expected");
        QTest::newRow("valid") << QByteArray(R"([{"verse": "John 3:16"}])")
                               << "For God so loved the world\n\n- John 3:16";
        QTest::newRow("trimmed entry") << QByteArray(R"([{"verse": "  Romans 8:28 "}])")
                                       << "All things work together for good\n\n- Romans 8:28";
        QTest::newRow("range by loose book name")
            << QByteArray(R"([{"verse": "Psalm 23:1-2"}])")
            << "The LORD is my shepherd He maketh me to lie down\n\n- Psalm 23:1-2";
        QTest::newRow("no verses")
            << QByteArray(R"([{"verse": "Psalm 23"}])") << "Passage not found\n\n- Psalm 23";
        QTest::newRow("no verse member")
            << QByteArray(R"([{"note": "x"}])") << "Passage not found\n\n- Unknown reference";
        // The placeholder stands in for each verse of a range: 5:1 and 5:2 are both absent, so it
        // appears twice, while a chapter without a verse number gives it once.
        QTest::newRow("missing verses still valid")
            << QByteArray(R"([{"verse": "John 5:1-2"}])")
            << "Passage not found Passage not found\n\n- John 5:1-2";
        // A range from 18 down to 16 covers no verse, so the passage is empty and the text begins
        // with the blank line.
        QTest::newRow("reversed range")
            << QByteArray(R"([{"verse": "John 3:18-16"}])") << "\n\n- John 3:18-16";
    }

    // Each row is an array with one entry, so even an entry that finds nothing must not count as
    // an empty list: no warning, and the timer runs at the one-minute interval.
    void verse_box_text()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, expected);
        write_file("messages.json", list);
        auto w = make_window();
        QCOMPARE(verse_label(*w)->text(), expected);
        QVERIFY(messages.isEmpty());
        QVERIFY(update_timer(*w)->isActive());
        QCOMPARE(update_timer(*w)->interval(), 60000);
    }

    void empty_verse_list_warns_once_and_stops_the_timer_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("present");
        // The flag is needed because a missing file cannot be expressed as content: an empty byte
        // array would still create a file.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty array") << QByteArray("[]") << true;
        QTest::newRow("broken json") << QByteArray("[{\"verse\": ") << true;
        QTest::newRow("not an array") << QByteArray("{\"verse\": \"John 3:16\"}") << true;
    }

    void empty_verse_list_warns_once_and_stops_the_timer()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, present);
        if (present)
            write_file("messages.json", list);
        auto w = make_window(false);
        // Raised during construction, before the window is shown.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].title, QString("No Verses"));
        QCOMPARE(messages[0].text, QString("messages.json is empty or missing."));
        QVERIFY(!w->isVisible());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(verse_label(*w)->text(),
                 QString("No verses are available.\n\nPlease check messages.json."));
        QVERIFY(!update_timer(*w)->isActive());

        // Asking for a verse again meets the same empty list. The count staying at 1 shows the
        // warning is not repeated, and the click must not start the timer either.
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QVERIFY(!update_timer(*w)->isActive());
        QVERIFY(!Hooks::current_passage_text(*w).has_value());
    }

    // Starts without a list, so one warning is already recorded. Picking WEB has to read
    // messages.json again, show the verse and start the stopped timer, all without a second
    // warning.
    void fixed_verse_list_comes_back_on_translation_change()
    {
        auto w = make_window();
        QCOMPARE(messages.size(), 1);
        write_verse_list({"John 3:16"});
        write_fixture_translation("web");
        version_dropdown(*w)->setCurrentText("WEB");
        QCOMPARE(verse_label(*w)->text(), QString("For God so loved the world\n\n- John 3:16"));
        QVERIFY(update_timer(*w)->isActive());
        QCOMPARE(messages.size(), 1);
    }

    // The choice stays on the missing translation instead of falling back to KJV, and the notice
    // takes the place of the verse.
    void translation_without_file_is_named()
    {
        write_verse_list({"John 3:16"});
        auto w = make_window();
        version_dropdown(*w)->setCurrentText("Tagalog");
        QCOMPARE(Hooks::current_version(*w), QString("Tagalog"));
        QCOMPARE(verse_label(*w)->text(),
                 QString("Tagalog is not installed. See Adding translations in the manual."));
    }

    void generate_restarts_the_full_interval()
    {
        write_verse_list({"John 3:16"});
        auto w = make_window();
        update_interval_dropdown(*w)->setCurrentText("30 Seconds");
        QCOMPARE(update_timer(*w)->interval(), 30000);
        // Lets at least 1.4 of the 30 seconds pass. More than 29.5 seconds left after the click
        // can then only come from a restart.
        QTRY_VERIFY(update_timer(*w)->remainingTime() <= 28600);
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(update_timer(*w)->remainingTime() > 29500);

        update_interval_dropdown(*w)->setCurrentText("5 minutes");
        QVERIFY(update_timer(*w)->isActive());
        QCOMPARE(update_timer(*w)->interval(), 300000);
    }

    void timer_shows_a_new_verse()
    {
        write_verse_list({"John 3:16"});
        auto w = make_window();
        // The list has one entry, so the next verse has the same text as the first; without the
        // placeholder its arrival could not be seen.
        verse_label(*w)->setText("placeholder");
        // start(50) also replaces the timer's interval, which would stay at 50 ms unless showing
        // the verse set it back.
        update_timer(*w)->start(50);
        QTRY_COMPARE(verse_label(*w)->text(), QString("For God so loved the world\n\n- John 3:16"));
        // A verse restarts the timer at the selected interval.
        QCOMPARE(update_timer(*w)->interval(), 60000);
    }

    // Alpha is the percentage of 255, cut down to a whole number: 70 gives 178.5, so 178. Values
    // are limited to 0 to 100, so 150 gives 255 and -5 gives 0. The huge rows would overflow an
    // int if they were multiplied or narrowed before that limit.
    void overlay_alpha_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("alpha");
        QTest::newRow("60") << QByteArray("60") << 153;
        QTest::newRow("70") << QByteArray("70") << 178;
        QTest::newRow("80") << QByteArray("80") << 204;
        QTest::newRow("90") << QByteArray("90") << 229;
        QTest::newRow("over 100 clamps") << QByteArray("150") << 255;
        QTest::newRow("negative clamps") << QByteArray("-5") << 0;
        QTest::newRow("huge saturates") << QByteArray("2000000000") << 255;
        QTest::newRow("largest int") << QByteArray("2147483647") << 255;
        QTest::newRow("huge negative") << QByteArray("-2000000000") << 0;
        QTest::newRow("beyond 32 bits") << QByteArray("10000000000") << 255;
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << 255;
        QTest::newRow("huge text") << QByteArray("\"99999999999999999999%\"") << 255;
        QTest::newRow("huge negative text") << QByteArray("\"-99999999999999999999\"") << 0;
    }

    void overlay_alpha()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, alpha);
        // The value goes into the JSON as it stands, which is why the text rows carry their own
        // quotes.
        write_settings("  \"overlay_opacity\": " + stored);
        write_verse_list({"John 3:16"});
        auto w = make_window(false);
        QVERIFY2(verse_label(*w)->styleSheet().contains(
                     QString("background-color: rgba(0, 0, 0, %1);").arg(alpha)),
                 qPrintable(verse_label(*w)->styleSheet()));
        QVERIFY(verse_label(*w)->styleSheet().contains("border-radius: 10px"));
    }

    void verse_box_stays_centred_inside_the_picture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("entry");
        QTest::newRow("initial size") << QSize(800, 650) << "John 3:16";
        QTest::newRow("wide") << QSize(1600, 700) << "Psalm 23:1-3";
        QTest::newRow("tall") << QSize(820, 1000) << "Psalm 23:1-3";
    }

    void verse_box_stays_centred_inside_the_picture()
    {
        QFETCH(QSize, size);
        QFETCH(QString, entry);
        write_verse_list({entry});
        auto w = make_window();
        w->resize(size);
        // The window system may apply a resize later, and the box is centred after that, so both
        // are waited for before anything is measured.
        QTRY_COMPARE(w->size(), size);
        QTRY_VERIFY(verse_box_centred(*w));
        const QRect area = wallpaper_label(*w)->rect();
        const QRect box = verse_label(*w)->geometry();
        QVERIFY(area.contains(box));
        // The box may take 80% of the picture's width but is always allowed 400: a picture 1600
        // wide gives 1280, one 450 wide gives 400 rather than 360.
        QVERIFY(box.width() <= std::max(400, int(area.width() * 0.8)));
        QVERIFY(qAbs(box.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(box.center().y() - area.center().y()) <= 1);
    }

    void font_change_recentres_after_50_ms()
    {
        write_verse_list({"Psalm 23:1-3"});
        auto w = make_window();
        // Puts the box visibly off centre, so that a later move can be told from no move. Nothing
        // runs the event loop before the check of pos(), so a box still at the corner there shows
        // that the recentring is deferred.
        verse_label(*w)->move(0, 0);
        font_dropdown(*w)->setCurrentText("Verdana");
        QCOMPARE(Hooks::verse_font(*w).family(), QString("Verdana"));
        QCOMPARE(Hooks::verse_font(*w).pointSize(), 20);
        QCOMPARE(verse_label(*w)->pos(), QPoint(0, 0));
        QTRY_VERIFY(verse_label(*w)->pos() != QPoint(0, 0));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
