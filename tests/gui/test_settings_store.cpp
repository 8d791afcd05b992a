// settings.json as the window reads, applies and writes it.
#include "tests/gui/gui_test_base.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {
// Starts windows on prepared settings.json contents and compares what they show and hold with the
// bytes they write back. A typical test writes the file, makes a window, looks at its widgets or
// at its settings through Hooks, and then changes something so that the file is written again. Two
// kinds of write are told apart: save_settings with a record merges members into the file, while a
// change made in a dropdown stores the full known set. member_names lists the top-level names in
// file order, so a comparison with ALL_MEMBERS checks order as well as presence.
QStringList member_names(const QByteArray& file)
{
    QStringList names;
    // Exactly two spaces of indent mark a top-level member; x or width inside window_geometry sit
    // at four and are skipped. MultilineOption lets ^ match at each line start instead of only at
    // the start of the file.
    QRegularExpression re("^  \"([a-z_]+)\":", QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(QString::fromUtf8(file)); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The order is part of the expectation, because QStringList compares element by element.
const QStringList ALL_MEMBERS = {"default_bible_version",   "default_font",
                                 "default_update_interval", "auto_update_enabled",
                                 "overlay_opacity",         "minimize_to_tray_on_close",
                                 "default_image_format",    "default_screenshot_resolution",
                                 "logo_image_path",         "logo_position",
                                 "window_transparent",      "window_geometry",
                                 "last_wallpaper",          "control_bar_visible"};
}  // namespace

class TestSettingsStore : public GuiTestBase {
    Q_OBJECT

private slots:
    // Writes no settings.json, so each test decides what the window finds. Only kjv is installed,
    // which makes the default UKJV a translation that is selected but not available.
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_verse_list({"John 3:16"});
    }

    void first_start_creates_the_file_with_defaults()
    {
        auto w = make_window(false);
        const QByteArray file = read_file("settings.json");
        // The position depends on the screen, so x and y are taken from the file itself and fed
        // into the expected bytes. Everything else, including the 800 by 650 size, is then
        // compared byte for byte.
        QRegularExpression geo("\"x\": (-?\\d+),\n    \"y\": (-?\\d+),\n    \"width\": (\\d+),\n   "
                               " \"height\": (\\d+)");
        const auto m = geo.match(QString::fromUtf8(file));
        QVERIFY2(m.hasMatch(), file.constData());
        QCOMPARE(m.captured(3).toInt(), 800);
        QCOMPARE(m.captured(4).toInt(), 650);
        QCOMPARE(file, default_settings_bytes(
                           "UKJV", QRect(m.captured(1).toInt(), m.captured(2).toInt(), 800, 650)));
        // The stored default replaced the window's initial translation.
        QCOMPARE(version_dropdown(*w)->currentText(), QString("UKJV"));
        QCOMPARE(verse_label(*w)->text(),
                 QString("UKJV is not installed. See Adding translations in the manual."));
    }

    void one_member_file_fills_in_defaults()
    {
        write_file("settings.json", R"({"default_font": "Georgia"})");
        auto w = make_window(false);
        QCOMPARE(font_dropdown(*w)->currentText(), QString("Georgia"));
        QCOMPARE(version_dropdown(*w)->currentText(), QString("UKJV"));
        QCOMPARE(Hooks::settings(*w).overlay_opacity, 70);
        QVERIFY(Hooks::settings(*w).auto_update_enabled);
        // Untouched until the next write, which stores all fourteen.
        QCOMPARE(read_file("settings.json"), QByteArray(R"({"default_font": "Georgia"})"));
        // Changing the dropdown writes the file at once, so it can be read on the next line
        // without waiting.
        update_interval_dropdown(*w)->setCurrentText("5 minutes");
        const QByteArray file = read_file("settings.json");
        QCOMPARE(member_names(file), ALL_MEMBERS);
        QVERIFY(file.contains("\"default_font\": \"Georgia\""));
        QVERIFY(file.contains("\"default_update_interval\": \"5 minutes\""));
    }

    void extra_member_survives_merge_and_not_snapshot()
    {
        write_settings("  \"extra\": [1, 2.5]");
        auto w = make_window(false);
        // Holds a single member: the merge must replace that one and keep the others found in the
        // file.
        settings_file::Value record = settings_file::Value::object();
        record.set("default_font", settings_file::Value::string("Verdana"));
        w->save_settings(&record);
        QByteArray file = read_file("settings.json");
        // The array went in on one line and comes out with one element per line, so it was parsed
        // and written anew rather than copied as text.
        QVERIFY(file.contains("\"extra\": [\n    1,\n    2.5\n  ]"));
        QVERIFY(file.contains("\"default_font\": \"Verdana\""));
        QVERIFY(file.contains("\"window_transparent\": false"));
        // This write is built from the window's own settings, which have no place for "extra", so
        // the member disappears.
        font_dropdown(*w)->setCurrentText("Georgia");
        file = read_file("settings.json");
        QVERIFY(!file.contains("extra"));
        QCOMPARE(member_names(file), ALL_MEMBERS);
    }

    // An unknown name differs from a missing one: without the member the window takes the default
    // UKJV, with "Klingon" it stays on WEB. The next write then stores WEB over the unknown name.
    void unknown_translation_keeps_the_initial_one()
    {
        write_file("settings.json", R"({"default_bible_version": "Klingon"})");
        auto w = make_window(false);
        QCOMPARE(version_dropdown(*w)->currentText(), QString("WEB"));
        font_dropdown(*w)->setCurrentText("Verdana");
        QVERIFY(read_file("settings.json").contains("\"default_bible_version\": \"WEB\""));
    }

    void stored_geometry_data()
    {
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("complete") << QByteArray(
                                         R"({"x": 40, "y": 50, "width": 900, "height": 700})")
                                  << QRect(40, 50, 900, 700);
        // Only the missing part is filled in: the height becomes 650 while the other three values
        // are used as stored.
        QTest::newRow("no height")
            << QByteArray(R"({"x": 40, "y": 50, "width": 900})") << QRect(40, 50, 900, 650);
        // The real 100.9 is cut to 100, not rounded to 101, and the text " 7 " is read as 7
        // despite its spaces.
        QTest::newRow("reals, texts, booleans")
            << QByteArray(R"({"x": 100.9, "y": " 7 ", "width": 1000, "height": 800})")
            << QRect(100, 7, 1000, 800);
        // One bad value discards the whole geometry, including the usable y. The null QRect tells
        // the test to expect the default size.
        QTest::newRow("unconvertible leaves it")
            << QByteArray(R"({"x": "12.5", "y": 50})") << QRect();
    }

    void stored_geometry()
    {
        QFETCH(QByteArray, geometry);
        QFETCH(QRect, expected);
        write_settings("  \"window_geometry\": " + geometry);
        auto w = make_window(false);
        if (expected.isNull()) {
            QCOMPARE(w->geometry().size(), QSize(800, 650));
            // Catches a conversion that reads the text "12.5" as far as the point and places the
            // window at 12.
            QVERIFY(w->geometry().x() != 12);
        } else {
            QCOMPARE(w->geometry(), expected);
        }
    }

    // Whatever the file asks for, the window starts on the screen, no larger
    // than its available area and no smaller than its minimum size, and that
    // real geometry is what the next write stores.
    void stored_geometry_is_fitted_to_the_screen_data()
    {
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<QSize>("size");  // -1 for the available width or height
        QTest::addColumn<QString>("place");
        QTest::newRow("20000x20000")
            << QByteArray(R"({"x": 0, "y": 0, "width": 20000, "height": 20000})") << QSize(-1, -1)
            << "top left";
        // x + width does not fit in an int here, so adding the stored values directly would
        // overflow.
        QTest::newRow("int max") << QByteArray(
                                        R"({"x": 2147483647, "y": 2147483647, "width": 2147483647,
            "height": 2147483647})")
                                 << QSize(-1, -1) << "top left";
        // The size fits, so only the position changes: the window moves back until its bottom
        // right corner meets that of the available area.
        QTest::newRow("off screen at 5000,4000")
            << QByteArray(R"({"x": 5000, "y": 4000, "width": 800,
            "height": 650})")
            << QSize(800, 650) << "bottom right";
        // Negative sizes end at 800 by 650 rather than being turned into 300 by 200.
        QTest::newRow("negative")
            << QByteArray(R"({"x": -5000, "y": -4000, "width": -300, "height": -200})")
            << QSize(800, 650) << "top left";
        QTest::newRow("int min")
            << QByteArray(R"({"x": -2147483648, "y": -2147483648, "width": -2147483648,
            "height": -2147483648})")
            << QSize(800, 650) << "top left";
        // Width and height are fitted separately: 30000 shrinks to the available width while 700
        // stays. Only the left edge is compared, and the general check that the area contains the
        // window covers the rest.
        QTest::newRow("wide and off to the right")
            << QByteArray(R"({"x": 1500, "y": 10, "width": 30000,
            "height": 700})")
            << QSize(-1, 700) << "left";
    }

    void stored_geometry_is_fitted_to_the_screen()
    {
        QFETCH(QByteArray, geometry);
        QFETCH(QSize, size);
        QFETCH(QString, place);
        write_settings("  \"window_geometry\": " + geometry);
        auto w = make_window();
        const QRect area = w->screen()->availableGeometry();
        QVERIFY2(area.width() >= 800 && area.height() >= 650,
                 "the test needs a screen larger than the window");
        // On an available area of 1920 by 1080, a size of (-1, 700) becomes 1920 by 700.
        const QSize expected(size.width() < 0 ? area.width() : size.width(),
                             size.height() < 0 ? area.height() : size.height());
        // The window system may apply the geometry a little after the window is shown, so the size
        // is polled.
        QTRY_COMPARE(w->geometry().size(), expected);
        const QRect g = w->geometry();
        QVERIFY(area.contains(g));
        // With an area of 1280 by 1024 at the origin, "top left" means 0,0, and "bottom right"
        // puts an 800 by 650 window at 480,374.
        if (place == "top left")
            QCOMPARE(g.topLeft(), area.topLeft());
        else if (place == "bottom right")
            QCOMPARE(g.bottomRight(), area.bottomRight());
        else
            QCOMPARE(g.x(), area.x());

        // The font does not matter here; the change only causes a write.
        font_dropdown(*w)->setCurrentText("Georgia");
        const QByteArray file = read_file("settings.json");
        QVERIFY2(
            file.contains(QStringLiteral("\"window_geometry\": {\n    \"x\": %1,\n    \"y\": %2,\n"
                                         "    \"width\": %3,\n    \"height\": %4\n  }")
                              .arg(g.x())
                              .arg(g.y())
                              .arg(g.width())
                              .arg(g.height())
                              .toUtf8()),
            file.constData());
    }

    // Numbers beyond a double's range read as infinities: the file loads, the
    // conversions refuse them as they refuse other non-integers, and a merge
    // write carries them along in the writer's spelling.
    void huge_numbers_read_as_infinities()
    {
        // The largest double is about 1.8e308, so 1e400 and 1e309 overflow while 1e308 is still an
        // ordinary number.
        write_settings(
            "  \"default_font\": \"Georgia\",\n"
            "  \"overlay_opacity\": 1e400,\n"
            "  \"window_geometry\": {\"x\": 1e309, \"y\": 10, \"width\": 900, \"height\": 700},\n"
            "  \"extra\": [-1e309, 1e308]");
        // Has to exist before the window does, because loading happens while the window is made
        // and a load error is printed to standard output.
        StdoutCapture out;
        auto w = make_window(false);
        QCOMPARE(out.text(), QString());
        QCOMPARE(font_dropdown(*w)->currentText(), QString("Georgia"));
        QCOMPARE(Hooks::settings(*w).overlay_opacity, 70);
        // The infinite x makes the whole geometry unusable, so the stored 900 by 700 is ignored
        // too.
        QCOMPARE(w->geometry().size(), QSize(800, 650));
        settings_file::Value record = settings_file::Value::object();
        record.set("logo_position", settings_file::Value::string("Center"));
        w->save_settings(&record);
        const QByteArray file = read_file("settings.json");
        QVERIFY2(file.contains("\"overlay_opacity\": Infinity,\n"), file.constData());
        QVERIFY2(file.contains("\"extra\": [\n    -Infinity,\n    1e+308\n  ]"), file.constData());
    }

    void opacity_conversions_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("opacity");
        QTest::newRow("integer") << QByteArray("80") << 80;
        QTest::newRow("percent text") << QByteArray("\"80%\"") << 80;
        // A real is refused even when it is whole, so the default 70 remains. The geometry is more
        // lenient and cuts 100.9 to 100.
        QTest::newRow("real") << QByteArray("80.0") << 70;
        // Reading does not limit the value to a percentage; 150 stays 150.
        QTest::newRow("out of range kept") << QByteArray("150") << 150;
        QTest::newRow("garbage") << QByteArray("\"lots\"") << 70;
        // Two surrogate pairs, U+1D7D6 and U+1D7CE, the bold mathematical digits 8 and 0. Each
        // digit takes two QChars, so a conversion that looks at single QChars would not see a
        // digit.
        QTest::newRow("digits outside the BMP")
            << QByteArray("\"\\ud835\\udfd6\\ud835\\udfce%\"") << 80;
        QTest::newRow("beyond 32 bits saturates") << QByteArray("10000000000") << 2147483647;
        // Written as a subtraction because 2147483648 does not fit in an int, so the minimum has
        // no plain int literal.
        QTest::newRow("below 32 bits saturates") << QByteArray("-10000000000") << -2147483647 - 1;
        // This is 2^64 - 1, which a plain cast to a signed 64-bit integer would turn into -1
        // instead of a large value.
        QTest::newRow("beyond 63 bits saturates")
            << QByteArray("18446744073709551615") << 2147483647;
        QTest::newRow("long digit text saturates") << QByteArray("\"99999999999%\"") << 2147483647;
        QTest::newRow("long negative text saturates")
            << QByteArray("\" -99999999999 \"") << -2147483647 - 1;
        // Saturation applies only if the whole text is an integer; the trailing x makes it
        // garbage, which gives the default.
        QTest::newRow("long text that is no integer") << QByteArray("\"99999999999x\"") << 70;
        QTest::newRow("overflowing real") << QByteArray("1e400") << 70;
    }

    void opacity_conversions()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, opacity);
        write_settings("  \"overlay_opacity\": " + stored);
        auto w = make_window(false);
        QCOMPARE(Hooks::settings(*w).overlay_opacity, opacity);
    }

    void unreadable_file_gives_defaults_and_a_message_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF{\"default_font\": \"Georgia\"}");
        // The hex escape ends at FF because g is not a hex digit; the byte FF never occurs in
        // UTF-8.
        QTest::newRow("invalid utf-8") << QByteArray("{\"default_font\": \"Geor\xFFgia\"}");
        // Valid JSON, but the top level has to be an object.
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("broken") << QByteArray("{\"default_font\": ");
    }

    void unreadable_file_gives_defaults_and_a_message()
    {
        QFETCH(QByteArray, bytes);
        write_file("settings.json", bytes);
        StdoutCapture out;
        auto w = make_window(false);
        QVERIFY2(out.text().startsWith("Error loading settings: "), qPrintable(out.text()));
        QCOMPARE(out.text().count('\n'), 1);
        QCOMPARE(font_dropdown(*w)->currentText(), QString("Trebuchet MS"));
        QCOMPARE(version_dropdown(*w)->currentText(), QString("UKJV"));
        // A failed load must not replace the file with defaults; its bytes stay as they were.
        QCOMPARE(read_file("settings.json"), bytes);
    }

    void non_ascii_logo_path_round_trips()
    {
        const QString logo = QString::fromUtf8("/home/anna/Bilder/lögö 🙏.png");
        write_settings(
            "  \"logo_image_path\": \"/home/anna/Bilder/l\\u00f6g\\u00f6 \\ud83d\\ude4f.png\"");
        auto w = make_window(false);
        QCOMPARE(Hooks::settings(*w).logo_image_path, logo);
        // Causes the write and also switches transparency on, which the second window below must
        // read back.
        action(*w, "transparency_action")->trigger();
        const QByteArray file = read_file("settings.json");
        QVERIFY(file.contains(
            R"("logo_image_path": "/home/anna/Bilder/l\u00f6g\u00f6 \ud83d\ude4f.png")"));
        // The cast matters where char is signed: there a byte of 0x80 or more is negative and
        // would pass the comparison.
        for (char c : file)
            QVERIFY(static_cast<unsigned char>(c) < 0x80);
        auto again = make_window(false);
        QCOMPARE(Hooks::settings(*again).logo_image_path, logo);
        QVERIFY(Hooks::settings(*again).is_transparent);
    }

    void unwritable_directory_keeps_the_old_file()
    {
        write_settings();
        const QByteArray before = read_file("settings.json");
        auto w = make_window(false);
        // Taken after the window is made, so only the save below meets the read-only directory.
        ReadOnlyDir lock(dir->path());
        // Permission bits do not stop a process running as root, for example, and then the save
        // could not fail as needed.
        if (!lock.ok())
            QSKIP("the directory cannot be made read-only here");
        StdoutCapture out;
        font_dropdown(*w)->setCurrentText("Verdana");
        // The new font takes effect in the window although storing it fails.
        QCOMPARE(Hooks::verse_font(*w).family(), QString("Verdana"));
        QVERIFY2(out.text().startsWith("Error saving settings: "), qPrintable(out.text()));
        QCOMPARE(read_file("settings.json"), before);
    }

    void preferences_survive_a_restart()
    {
        // The inner block destroys the first window before the second is made, so the values
        // checked afterwards have to come from the file.
        write_settings();
        {
            auto w = make_window(false);
            font_dropdown(*w)->setCurrentText("Georgia");
            update_interval_dropdown(*w)->setCurrentText("1 hour");
            action(*w, "control_bar_action")->trigger();
            w->close();
        }
        auto w = make_window(false);
        QCOMPARE(font_dropdown(*w)->currentText(), QString("Georgia"));
        QCOMPARE(update_interval_dropdown(*w)->currentText(), QString("1 hour"));
        // One hour in milliseconds: 60 * 60 * 1000 = 3600000.
        QCOMPARE(update_timer(*w)->interval(), 3600000);
        QVERIFY(!Hooks::settings(*w).control_bar_visible);
        // The window itself is not shown, so isVisible would be false for the bar in any case.
        // isHidden reports whether the bar itself is hidden.
        QVERIFY(button_bar_widget(*w)->isHidden());
        QCOMPARE(action(*w, "control_bar_action")->text(), QString("Show Control Bar"));
    }
};

QTEST_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
