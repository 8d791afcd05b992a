// The verse box's look from preferences.json in the real window: colours,
// place, size step and an installed font, at start-up and from the Settings
// dialog, in the window, full screen, a screenshot and the desktop
// background; settings.json is left byte for byte as it was.
#include "gui_test_base.h"

#include "app/background_output.h"
#include "core/settings_keys.h"
#include "dialogs/settings_dialog.h"
#include "tests/common/no_hang.h"

#include <QFontDatabase>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Compares red, green and blue one by one and leaves alpha out. The tolerance is inclusive, and it
// absorbs the rounding and the JPEG loss that keep a sampled pixel from matching a computed colour
// exactly.
bool near(QRgb a, QColor b, int tolerance)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}

QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// `over` at the stored opacity of 70% (alpha 178) on the red picture.
QColor box_over_red(QColor over)
{
    // The picture is (255, 0, 0), so only the red channel gets a share of the background; 0.5 is
    // added because int() cuts off. Blue over red: a is about 0.698, red is 255 * (1 - a) = 77,
    // green 0, blue 255 * a = 178, so the result is (77, 0, 178).
    const double a = 178 / 255.0;
    return QColor(int(over.red() * a + 255 * (1 - a) + 0.5), int(over.green() * a + 0.5),
                  int(over.blue() * a + 0.5));
}

// An installed family the eight choices do not hold.
QString other_family()
{
    // Takes the first match in the database's order, so the family differs from machine to
    // machine. An empty result means that nothing suitable is installed, and the caller has to
    // skip its test.
    for (const QString& f : QFontDatabase::families())
        if (!settings_keys::FONT_OPTIONS.contains(f) && !QFontDatabase::isPrivateFamily(f))
            return f;
    return QString();
}

}  // namespace

// The tests put preferences.json in place before make_window(), because the look under test is the
// one read at start-up; later changes go through the Settings dialog or the font dropdown.
class TestWindowLook : public GuiTestBase {
    Q_OBJECT

    void write_preferences(const QByteArray& members)
    {
        // `members` is the inside of a JSON object, without the braces, with its quotes already
        // escaped for C++.
        write_file("preferences.json", "{" + members + "}");
    }

    QJsonObject preferences_file() const
    {
        // A file that does not parse gives an empty object here, so a broken file shows up as
        // missing members in the comparisons.
        return QJsonDocument::fromJson(read_file("preferences.json")).object();
    }

    // Opens Settings from the menu, lets `act` work on it, then presses `button`.
    bool in_settings(VerseWindow& w, const std::function<void(SettingsDialog&)>& act,
                     const char* button)
    {
        // The first lambda opens the dialog, the second is handed the modal widget. Callers wrap
        // the result in QVERIFY, so a dialog that was not driven fails the test at that point.
        return drive_modal([&] { action(w, "settings_action")->trigger(); },
                           [&](QWidget* m) {
                               // Null when some other modal widget came up; then neither `act` nor
                               // the click takes place.
                               auto* d = qobject_cast<SettingsDialog*>(m);
                               if (!d)
                                   return;
                               act(*d);
                               QTest::mouseClick(part<QPushButton>(*d, button), Qt::LeftButton);
                           });
    }

    // Whether the box sits as `position` places it: its margins are 5% of
    // the picture area; a centred side is centred to the pixel.
    static QString misplaced(const VerseWindow& w, const QString& position)
    {
        // rect() starts at 0,0, so the box's geometry is read as measured from the area's own top
        // left corner.
        const QRect area = wallpaper_label(w)->rect();
        const QRect box = verse_label(w)->geometry();
        // For an area 1100 wide, mx is 55.
        const int mx = qRound(area.width() * 0.05);
        const int my = qRound(area.height() * 0.05);
        // The name is read by its two ends: "Top Left" sets top and left, while "Top" sets neither
        // left nor right and so asks for a box centred across. A new position has to follow this
        // pattern to be checked rightly.
        const bool left = position.endsWith("Left");
        const bool right = position.endsWith("Right");
        const bool top = position.startsWith("Top");
        const bool bottom = position.startsWith("Bottom");
        // QRect::right() is left + width - 1, hence the extra 1. In an area 1100 wide, a box 300
        // wide at x 745 has right() 1044; 1100 - 1044 - 1 = 55, which less the margin of 55 gives
        // dx 0.
        const int dx = left    ? box.left() - mx
                       : right ? (area.width() - box.right() - 1) - mx
                               : box.center().x() - area.center().x();
        const int dy = top      ? box.top() - my
                       : bottom ? (area.height() - box.bottom() - 1) - my
                                : box.center().y() - area.center().y();
        // One pixel is allowed because centres and margins are rounded to whole pixels. contains()
        // adds what dx and dy cannot see: a box with the right margin on one side that runs out
        // over the opposite edge.
        if (!area.contains(box) || qAbs(dx) > 1 || qAbs(dy) > 1)
            return QString("box %1,%2 %3x%4 in %5x%6 for %7")
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height())
                .arg(area.width())
                .arg(area.height())
                .arg(position);
        // Empty means in place, so callers test isEmpty() and print the same string when it is
        // not.
        return QString();
    }

private slots:
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"Psalm 23:1"});
        // Pure red leaves green and blue at 0, which is what box_over_red() counts on.
        write_picture("bg_red.jpeg", 400, 300, Qt::red);
    }

    void stored_look_applies_at_start_data()
    {
        QTest::addColumn<QString>("position");
        for (const char* p : preferences_keys::BOX_POSITIONS)
            QTest::newRow(p) << QString(p);
    }

    void stored_look_applies_at_start()
    {
        QFETCH(QString, position);
        // Exactly four members; the size check at the end of the test relies on that number to
        // notice a member added by the window.
        write_preferences("\"text_colour\": \"#ffff00\", \"box_colour\": \"#0000ff\", "
                          "\"text_size\": 150, \"box_position\": \"" +
                          position.toUtf8() + "\"");
        auto w = make_window();
        const QString sheet = verse_label(*w)->styleSheet();
        QVERIFY2(sheet.contains("background-color: rgba(0, 0, 255, 178);"), qPrintable(sheet));
        QVERIFY2(sheet.contains("color: #ffff00;"), qPrintable(sheet));
        // 150% of the font choices' 20 points; a short verse fits at that size.
        QCOMPARE(Hooks::verse_font(*w).pointSize(), 30);
        QCOMPARE(verse_label(*w)->font().pointSize(), 30);
        // The preferences name no font_family here, so the family is the one from the settings.
        QCOMPARE(verse_label(*w)->font().family(), QString("Trebuchet MS"));
        // misplaced() runs anew at each retry, which gives pending layout events time to arrive.
        QTRY_VERIFY2(misplaced(*w, position).isEmpty(), qPrintable(misplaced(*w, position)));
        // The place holds when the area changes shape.
        w->resize(1100, 700);
        // Waits for the new width first; otherwise the place could be checked against the old area
        // and pass without the resize having been handled.
        QTRY_COMPARE(wallpaper_label(*w)->width(), 1100);
        QTRY_VERIFY2(misplaced(*w, position).isEmpty(), qPrintable(misplaced(*w, position)));
        // Read only: nothing was written.
        QCOMPARE(preferences_file().value("box_position").toString(), position);
        QCOMPARE(preferences_file().size(), 4);
    }

    void screenshot_and_desktop_background_show_the_look()
    {
        write_preferences("\"box_colour\": \"#0000ff\", \"box_position\": \"Bottom Right\"");
        auto w = make_window();
        QTRY_VERIFY2(misplaced(*w, "Bottom Right").isEmpty(),
                     qPrintable(misplaced(*w, "Bottom Right")));
        // Read only after the box has settled, since the points sampled below are derived from
        // these two.
        const QRect box = verse_label(*w)->geometry();
        const QSize area = wallpaper_label(*w)->size();

        // Saved at the window's own size, so that points map one to one.
        const QString out = path("shot.png");
        // The path has to be queued before the click. The image is loaded right after it, so the
        // save must be complete when mouseClick() returns.
        file_answers << out;
        QTest::mouseClick(save_button(*w), Qt::LeftButton);
        QImage shot(out);
        QVERIFY(!shot.isNull());
        // Turns window coordinates into image pixels. A shot twice as wide as the area gives sx =
        // 2, and a point at x 100 is then read at 200.
        const double sx = double(shot.width()) / area.width();
        const double sy = double(shot.height()) / area.height();
        // In the box's top padding, where there is no text.
        const QPoint in_box(int((box.center().x()) * sx), int((box.top() + 8) * sy));
        // With 16 either way, red may be 61 to 93 and blue 162 to 194, which rules out both a
        // solid blue box and the bare picture.
        QVERIFY2(near(shot.pixel(in_box), box_over_red(Qt::blue), 16),
                 qPrintable(describe(shot.pixel(in_box))));
        // A tenth in from the top left is clear of a box in the bottom right corner, so the plain
        // picture must show there.
        const QPoint top_left(int(area.width() * 0.1 * sx), int(area.height() * 0.1 * sy));
        QVERIFY2(near(shot.pixel(top_left), Qt::red, 16),
                 qPrintable(describe(shot.pixel(top_left))));

        // The desktop background: the same layout scaled to the screen.
        const QImage desktop =
            part<BackgroundOutput>(*w, "background_output")->compose_desktop_background();
        QVERIFY(!desktop.isNull());
        // The smaller ratio lets the whole area fit on the desktop, and the offset centres it. An
        // area of 800x600 on 1920x1080 gives min(2.4, 1.8) = 1.8, a width of 1440 and an offset of
        // 240, 0.
        const double scale = std::min(double(desktop.width()) / area.width(),
                                      double(desktop.height()) / area.height());
        const QPointF offset((desktop.width() - area.width() * scale) / 2,
                             (desktop.height() - area.height() * scale) / 2);
        const QPoint on_desktop =
            (offset + QPointF(box.center().x(), box.top() + 8) * scale).toPoint();
        QVERIFY2(near(desktop.pixel(on_desktop), box_over_red(Qt::blue), 16),
                 qPrintable(describe(desktop.pixel(on_desktop))));
        // A tenth into the scaled area, not into the desktop, so that the point stays off any
        // strip beside the area. In the same example it is 240 + 80 * 1.8 = 384 across and 60 *
        // 1.8 = 108 down.
        const QPoint desktop_corner =
            (offset + QPointF(area.width(), area.height()) * 0.1 * scale).toPoint();
        QVERIFY2(near(desktop.pixel(desktop_corner), Qt::red, 16),
                 qPrintable(describe(desktop.pixel(desktop_corner))));
    }

    void full_screen_keeps_the_place_and_step()
    {
        write_preferences("\"box_position\": \"Top Left\", \"text_size\": 80");
        auto w = make_window();
        // 80% of 20 points.
        QCOMPARE(verse_label(*w)->font().pointSize(), 16);
        w->activateWindow();
        // A window shortcut fires only in the active window, so F11 must wait for this.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F11);
        QTRY_VERIFY(w->isFullScreen());
        // The full screen state can be set before the label has its new size, and the font size
        // expected below is computed from that height.
        QTRY_COMPARE(wallpaper_label(*w)->size(), w->screen()->geometry().size());
        QTRY_VERIFY2(misplaced(*w, "Top Left").isEmpty(), qPrintable(misplaced(*w, "Top Left")));
        // Grown with the area from the stepped size, as the unstepped one grows.
        const double grown = 16.0 * std::clamp(wallpaper_label(*w)->height() / 602.0, 1.0, 4.0);
        QCOMPARE(verse_label(*w)->font().pointSize(), qRound(grown));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QTRY_VERIFY(!w->isFullScreen());
        QTRY_COMPARE(verse_label(*w)->font().pointSize(), 16);
        QTRY_VERIFY2(misplaced(*w, "Top Left").isEmpty(), qPrintable(misplaced(*w, "Top Left")));
    }

    void settings_dialog_applies_at_once_and_leaves_settings_json()
    {
        // As the window writes it: any write would keep it byte for byte.
        write_file("settings.json", default_settings_bytes("KJV"));
        // "later" is no known preference; its nested value is there to show that a Save carries
        // unknown members along whole.
        write_preferences("\"text_colour\": \"#00ffff\", \"later\": [1, {\"a\": null}]");
        auto w = make_window();
        // A Save that changes nothing writes the window's place and picture.
        QVERIFY(in_settings(
            *w, [](SettingsDialog&) {}, "save_button"));
        // Taken after the empty Save, so that geometry and picture are already in it and any later
        // difference comes from the preferences.
        const QByteArray settings_before = read_file("settings.json");
        QCOMPARE(settings_before,
                 default_settings_bytes("KJV", Hooks::settings(*w).geometry, "\"bg_red.jpeg\""));

        // Cancel: nothing is written, nothing changes.
        const QByteArray preferences_before = read_file("preferences.json");
        QVERIFY(in_settings(
            *w,
            [](SettingsDialog& d) {
                part<QComboBox>(d, "box_position_dropdown")->setCurrentText("Top");
                part<QComboBox>(d, "text_size_dropdown")->setCurrentText("200%");
            },
            "cancel_button"));
        // The dialog's dropdowns were changed before Cancel, so equal bytes show that picking a
        // value alone does not write it.
        QCOMPARE(read_file("preferences.json"), preferences_before);
        QVERIFY(verse_box_centred(*w));
        QCOMPARE(verse_label(*w)->font().pointSize(), 20);

        // Save: every change shows at once and is written whole.
        QVERIFY(in_settings(
            *w,
            [](SettingsDialog& d) {
                part<QComboBox>(d, "box_position_dropdown")->setCurrentText("Top");
                part<QComboBox>(d, "text_size_dropdown")->setCurrentText("200%");
                part<QComboBox>(d, "picture_fit_dropdown")->setCurrentText("Fill");
            },
            "save_button"));
        // 200% of 20 points. The font is compared without a retry, as it must be set once the
        // dialog has closed; only the place may wait for the layout.
        QCOMPARE(verse_label(*w)->font().pointSize(), 40);
        QTRY_VERIFY2(misplaced(*w, "Top").isEmpty(), qPrintable(misplaced(*w, "Top")));
        // The dialog was not asked to change this colour, so it must come through the Save from
        // the file.
        QVERIFY(verse_label(*w)->styleSheet().contains("color: #00ffff;"));
        const QJsonObject file = preferences_file();
        QCOMPARE(file.value("box_position").toString(), "Top");
        QCOMPARE(file.value("text_size").toInt(), 200);
        QCOMPARE(file.value("picture_fit").toString(), "Fill");
        QCOMPARE(file.value("text_colour").toString(), "#00ffff");
        // The member it does not know, kept, first as it was.
        QVERIFY(read_file("preferences.json").contains("\"later\": [\n    1,\n    {\n"));
        // One for "later", the rest for the known keys: a Save writes each known preference, also
        // those that were not touched.
        QCOMPARE(file.size(), 1 + int(preferences_keys::PREFERENCE_KEYS.size()));
        QCOMPARE(read_file("settings.json"), settings_before);

        // Reset gives every preference its default (and the settings theirs).
        QVERIFY(in_settings(
            *w,
            [](SettingsDialog& d) {
                QTest::mouseClick(part<QPushButton>(d, "reset_button"), Qt::LeftButton);
            },
            "save_button"));
        // Read back through the store, which gives defaults for missing members too, so this does
        // not tell a default written out from one left out.
        QCOMPARE(preferences_file_state(), preferences_keys::State());
        QVERIFY(preferences_file().contains("later"));
        QCOMPARE(verse_label(*w)->font().pointSize(), 20);
        QTRY_VERIFY(verse_box_centred(*w));
        QVERIFY(verse_label(*w)->styleSheet().contains("color: #ffffff;"));

        // Once more the settings alone: the 14 members, and nothing else.
        const QByteArray after_reset = read_file("settings.json");
        QVERIFY(in_settings(
            *w,
            [](SettingsDialog& d) {
                part<QComboBox>(d, "box_position_dropdown")->setCurrentText("Bottom Left");
            },
            "save_button"));
        QCOMPARE(read_file("settings.json"), after_reset);
        // keys() is sorted, so this compares which members there are, not their order or their
        // values.
        QCOMPARE(QJsonDocument::fromJson(after_reset).object().keys(),
                 QJsonDocument::fromJson(settings_before).object().keys());
    }

    void installed_font_until_one_of_the_eight_is_picked()
    {
        const QString family = other_family();
        if (family.isEmpty())
            QSKIP("needs a font family beyond the eight");
        write_preferences("\"font_family\": \"" + family.toUtf8() + "\"");
        auto w = make_window();
        QCOMPARE(verse_label(*w)->font().family(), family);
        // The family from the preferences rules the box, while the settings, in memory and on
        // disk, keep one of the eight.
        QCOMPARE(Hooks::settings(*w).font, QString("Trebuchet MS"));
        QCOMPARE(QJsonDocument::fromJson(read_file("settings.json"))
                     .object()
                     .value("default_font")
                     .toString(),
                 "Trebuchet MS");

        font_dropdown(*w)->setCurrentText("Georgia");
        QCOMPARE(verse_label(*w)->font().family(), QString("Georgia"));
        // toString() is empty for a missing member as well, so this holds whether the pick cleared
        // font_family or removed it.
        QCOMPARE(preferences_file().value("font_family").toString(), QString());
    }

    void hostile_preferences_start_with_defaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        // Gives "/p/0","/p/1" and so on; the test on `i` keeps a comma from standing before the
        // first entry.
        QByteArray folders = "[";
        for (int i = 0; i < 100000; ++i)
            folders += (i ? ",\"/p/" : "\"/p/") + QByteArray::number(i) + "\"";
        folders += "]";
        QTest::newRow("wrong types, huge numbers, 100,000 folders, a 1 MB font name")
            << "file"
            << "{\"text_colour\": 16777215, \"box_colour\": [\"#fff\"], \"text_size\": 1e999, "
               "\"box_position\": {\"x\": 1}, \"include_bundled_pictures\": \"yes\", "
               "\"picture_folders\": " +
                   folders + ", \"font_family\": \"" + QByteArray(1 << 20, 'F') + "\"}";
        // 200,000 opening brackets and no closing one: a parser that recursed without a limit
        // would run out of stack.
        QTest::newRow("deep nesting") << "file" << QByteArray(200000, '[');
        // Opening a FIFO to read normally blocks until a writer comes, so a plain open would hang
        // the start-up.
        QTest::newRow("fifo") << "fifo" << QByteArray();
    }

    void hostile_preferences_start_with_defaults()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        // mkfifo() fails on a path that exists, so this row needs init() to have left no
        // preferences.json from the row before.
        if (kind == "fifo")
            QCOMPARE(mkfifo(QFile::encodeName(path("preferences.json")).constData(), 0600), 0);
        else
            write_file("preferences.json", content);
        // Declared outside the block so that the window outlives the release guard, which is
        // needed for the start-up alone.
        std::unique_ptr<VerseWindow> w;
        {
            // A reader stuck on the FIFO is freed, and then the test fails.
            no_hang::FifoRelease release(path("preferences.json"));
            w = make_window();
            QVERIFY(!release.released());
        }
        // The whole state is compared, so a single bad member must not slip through into any
        // preference.
        QCOMPARE(Hooks::preferences(*w), preferences_keys::State());
        QVERIFY(verse_box_centred(*w));
        QVERIFY(verse_label(*w)->styleSheet().contains("rgba(0, 0, 0, 178);"));
        QCOMPARE(verse_label(*w)->font().family(), QString("Trebuchet MS"));
        // Left as it is until the user changes a preference.
        if (kind == "file")
            QCOMPARE(read_file("preferences.json"), content);
    }

private:
    preferences_keys::State preferences_file_state() const
    {
        // A store of its own reads the disk afresh, independent of what the window holds in
        // memory.
        preferences_file::Store store(path("preferences.json"));
        return store.load();
    }
};

QTEST_MAIN(TestWindowLook)
#include "test_window_look.moc"
