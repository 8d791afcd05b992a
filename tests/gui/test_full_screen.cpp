// Full screen through the keys and the "+" menu, on a display of its own
// with two screens; and settings.json after every feature of this run.
#include "tests/gui/gui_test_base.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

// The screen's size in device pixels. Its geometry is in device-independent units, so it is
// multiplied as QSizeF and rounded only at the end: 1280 x 720 at a ratio of 1.5 gives 1920 x
// 1080.
QSize pixels(const QScreen* s)
{
    return (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
}

// Found by its object name, so renaming the menu breaks the tests that use it.
QMenu* full_screen_menu(const QObject& w) { return part<QMenu>(w, "full_screen_menu"); }

}  // namespace

// Drives a whole VerseWindow in and out of full screen and watches the label, picture, button bar,
// pointer and settings follow. The window system applies a change of state or geometry in its own
// time, so those checks use the QTRY macros, while states expected at once use plain ones. The
// picture, verse list and settings must be on disk before the window is built.
class TestFullScreen : public GuiTestBase {
    Q_OBJECT

    std::unique_ptr<VerseWindow> active_window()
    {
        auto w = make_window();
        w->activateWindow();
        // Key clicks reach shortcuts only in an active window. A failure is a warning here because
        // QVERIFY returns without a value, which a function returning a pointer cannot do.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the window did not become active");
        generate_button(*w)->setFocus();
        return w;
    }

    // Full screen on `s`, with the picture re-rendered at its pixels.
    bool is_full_screen_on(const VerseWindow& w, const QScreen* s)
    {
        // The label is compared in device-independent units and its pixmap in device pixels; at a
        // ratio of 2 the pixmap has twice the label's width and height. A picture merely stretched
        // from the windowed size fails the last test.
        return w.isFullScreen() && w.screen() == s && w.geometry() == s->geometry() &&
               wallpaper_label(w)->size() == s->geometry().size() &&
               wallpaper_label(w)->pixmap().size() == pixels(s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::screens().size() >= 2, "run on a display with two screens");
    }

    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
        write_picture("bg_red.jpeg", 320, 240, Qt::red);
    }

    void toggles_on_the_window_screen_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("F11 and Escape") << true;
        QTest::newRow("the + menu entry") << false;
    }

    void toggles_on_the_window_screen()
    {
        QFETCH(bool, keys);
        auto w = active_window();
        // Taken before anything is toggled, as the geometry that leaving must restore exactly.
        const QRect windowed = w->geometry();
        QScreen* here = w->screen();
        QAction* entry = action(*w, "full_screen_action");
        QCOMPARE(entry->text(), QString("Full Screen"));
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F11));
        QVERIFY(!entry->isChecked());
        // Escape in a plain window must do nothing; the same key is what leaves full screen
        // further down.
        QTest::keyClick(w.get(), Qt::Key_Escape);  // nothing to leave
        QVERIFY(!w->isFullScreen());

        if (keys)
            QTest::keyClick(w.get(), Qt::Key_F11);
        else
            entry->trigger();
        // Waits for state, screen, geometry and picture together, since they may settle one after
        // another.
        QTRY_VERIFY(is_full_screen_on(*w, here));
        QVERIFY(entry->isChecked());
        QVERIFY(button_bar_widget(*w)->isHidden());
        // 20 pt at the smallest window's 602-pixel area, grown with the screen
        // (in whole points, as the box is fitted).
        QTRY_COMPARE(verse_label(*w)->font().pointSize(),
                     qRound(20.0 * wallpaper_label(*w)->height() / 602));
        // Only the label's font grows; the window's own verse font stays as set. On a label 1080
        // high the label gets qRound(20.0 * 1080 / 602) = 36 points, while this stays 20. Were the
        // grown size stored here, it would be scaled again the next time.
        QCOMPARE(Hooks::verse_font(*w).pointSizeF(), 20.0);
        QTRY_VERIFY(verse_box_centred(*w));

        if (keys)
            QTest::keyClick(w.get(), Qt::Key_Escape);
        else
            entry->trigger();
        QTRY_VERIFY(!w->isFullScreen());
        QTRY_COMPARE(w->geometry(), windowed);
        QVERIFY(!entry->isChecked());
        QVERIFY(!button_bar_widget(*w)->isHidden());
        QCOMPARE(verse_label(*w)->font().pointSizeF(), 20.0);
        // The picture must be rendered again for the smaller label, or the full-screen pixmap
        // would remain in it.
        QTRY_COMPARE(wallpaper_label(*w)->pixmap().size(),
                     (QSizeF(wallpaper_label(*w)->size()) * w->devicePixelRatio()).toSize());
        QTRY_VERIFY(verse_box_centred(*w));
    }

    void full_screen_on_each_screen_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("first screen") << 0;
        QTest::newRow("second screen") << 1;
    }

    void full_screen_on_each_screen()
    {
        QFETCH(int, index);
        auto w = make_window();
        const QRect windowed = w->geometry();
        QScreen* home = w->screen();
        const QList<QScreen*> screens = QGuiApplication::screens();
        const QList<QAction*> entries = full_screen_menu(*w)->actions();
        QCOMPARE(full_screen_menu(*w)->title(), QString("Full Screen On"));
        // Checked before the loop, which uses one index for both lists and would otherwise run
        // past the end of the entries.
        QCOMPARE(entries.size(), screens.size());
        for (int i = 0; i < screens.size(); ++i)
            QCOMPARE(entries[i]->text(), QString("%1 (%2 x %3)")
                                             .arg(screens[i]->name())
                                             .arg(pixels(screens[i]).width())
                                             .arg(pixels(screens[i]).height()));

        // The number in the object name is the screen's index in QGuiApplication::screens(), so
        // the order of the entries and the names must agree.
        action(*w, qPrintable(QString("full_screen_on_%1").arg(index)))->trigger();
        QTRY_VERIFY(is_full_screen_on(*w, screens[index]));
        // Leaving puts the window back where it was.
        action(*w, "full_screen_action")->trigger();
        QTRY_VERIFY(!w->isFullScreen());
        // The second row leaves from another screen than the one it started on, so the screen is
        // checked as well as the geometry.
        QTRY_COMPARE(w->screen(), home);
        QTRY_COMPARE(w->geometry(), windowed);
    }

    void from_one_screen_to_the_other()
    {
        auto w = make_window();
        const QRect windowed = w->geometry();
        const QList<QScreen*> screens = QGuiApplication::screens();
        action(*w, "full_screen_on_0")->trigger();
        QTRY_VERIFY(is_full_screen_on(*w, screens[0]));
        action(*w, "full_screen_on_1")->trigger();
        QTRY_VERIFY(is_full_screen_on(*w, screens[1]));
        action(*w, "full_screen_action")->trigger();
        // The geometry to return to is the one from before the first entry. Had the move between
        // screens saved it anew, the window would come back with the size of screen 0.
        QTRY_COMPARE(w->geometry(), windowed);
    }

    void right_click_opens_the_menu()
    {
        auto w = make_window();
        action(*w, "full_screen_action")->trigger();
        QTRY_VERIFY(w->isFullScreen());
        QWidget* seen = nullptr;
        // The label's own coordinates; the event below needs the same point in global ones too,
        // hence mapToGlobal().
        const QPoint at = wallpaper_label(*w)->rect().topLeft() + QPoint(40, 40);
        // The first lambda opens the popup and the second receives it. It is closed there, and its
        // address kept to be compared with the window's menu afterwards.
        const bool shown = drive_popup(
            [&] {
                QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                                        wallpaper_label(*w)->mapToGlobal(at));
                QApplication::sendEvent(wallpaper_label(*w), &click);
            },
            [&](QWidget* popup) {
                seen = popup;
                popup->close();
            });
        QVERIFY(shown);
        QCOMPARE(seen, static_cast<QWidget*>(menu(*w)));
    }

    void pointer_hides_at_rest()
    {
        auto w = make_window();
        auto* idle = part<QTimer>(*w, "pointer_timer");
        QCOMPARE(idle->interval(), 3000);
        action(*w, "full_screen_action")->trigger();
        QTRY_VERIFY(w->isFullScreen());
        QVERIFY(w->cursor().shape() != Qt::BlankCursor);
        // The limit is twice the timer's 3000 ms, as the default of the QTRY macros, 5 seconds,
        // leaves less room on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(w->cursor().shape(), Qt::BlankCursor, 6000);
        // A move must bring the pointer back and start the countdown again, so that it hides a
        // second time below.
        QTest::mouseMove(wallpaper_label(*w), QPoint(100, 100));
        QTRY_VERIFY(w->cursor().shape() != Qt::BlankCursor);
        QVERIFY(idle->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(w->cursor().shape(), Qt::BlankCursor, 6000);
        // Left while the pointer is hidden: the window must give the cursor back and stop the
        // timer, or the pointer could vanish over a plain window.
        action(*w, "full_screen_action")->trigger();
        QTRY_VERIFY(!w->isFullScreen());
        QVERIFY(w->cursor().shape() != Qt::BlankCursor);
        QVERIFY(!idle->isActive());
    }

    void settings_keep_the_windowed_geometry()
    {
        auto w = make_window();
        const QRect windowed = w->geometry();
        action(*w, "full_screen_on_1")->trigger();
        QTRY_VERIFY(w->isFullScreen());
        action(*w, "transparency_action")->trigger();  // a write while full screen
        // The geometry in the settings must be the windowed one even though the window covers a
        // screen at the time of this write.
        QCOMPARE(Hooks::settings(*w).geometry, windowed);
        const QByteArray stored = read_file("settings.json");
        // Compares the text itself, so the order of the members, the indentation and the size of
        // 800 x 650 are all fixed; only x and y come from the window.
        QVERIFY2(stored.contains(QString("\"window_geometry\": {\n    \"x\": %1,\n    \"y\": %2,\n"
                                         "    \"width\": 800,\n    \"height\": 650\n  }")
                                     .arg(windowed.x())
                                     .arg(windowed.y())
                                     .toUtf8()),
                 stored.constData());
    }

    void unplugged_screen_brings_the_window_home()
    {
        auto w = make_window();
        QScreen* primary = QGuiApplication::primaryScreen();
        QScreen* other = QGuiApplication::screens().at(1);
        // The window must be sent away from a screen that is not the primary one, or coming home
        // would prove nothing.
        QVERIFY(other != primary);
        action(*w, "full_screen_on_1")->trigger();
        QTRY_VERIFY(is_full_screen_on(*w, other));
        // What the application hears when the screen goes.
        QVERIFY(QMetaObject::invokeMethod(qApp, "screenRemoved", Q_ARG(QScreen*, other)));
        // The screen itself is still there, so nothing but the reaction to the signal can bring
        // the window back.
        QTRY_VERIFY(!w->isFullScreen());
        QTRY_COMPARE(w->screen(), primary);
        QTRY_VERIFY(primary->availableGeometry().contains(w->geometry()));
        QVERIFY(!button_bar_widget(*w)->isHidden());
    }

    // Runs many features in one window and then compares the whole file byte for byte, so a member
    // that is added, lost, reordered or changed by any of these steps shows up.
    void settings_json_keeps_its_members_after_every_feature()
    {
        write_verse_list({"John 3:16", "Psalm 23:1"});
        qputenv("XDG_CURRENT_DESKTOP", "none");  // the background goes nowhere: a message
        QTemporaryDir data;
        // Points the per-user data folder at a temporary directory, which is deleted at the end of
        // the test, instead of the one of whoever runs it.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        auto w = active_window();
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QTest::keyClick(w.get(), Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(w.get(), Qt::Key_Right, Qt::AltModifier);
        action(*w, "tray_previous_action")->trigger();
        action(*w, "set_background_action")->trigger();
        // Each of the two background actions must give one message; waiting for the first keeps
        // the counts apart.
        QTRY_COMPARE(messages.size(), 1);
        action(*w, "keep_background_action")->trigger();
        QTRY_COMPARE(messages.size(), 2);
        QTest::keyClick(w.get(), Qt::Key_F11);
        QTRY_VERIFY(w->isFullScreen());
        action(*w, "full_screen_on_1")->trigger();
        QTRY_VERIFY(w->screen() == QGuiApplication::screens().at(1));
        // Read from the settings because w->geometry() is that of the second screen by now.
        const QRect windowed = Hooks::settings(*w).geometry;
        // Closed while still full screen, so the last state of the file must hold the windowed
        // place too.
        QVERIFY(w->close());

        // The position depends on the window manager and is taken from the run, while the size is
        // written out, so a full-screen size that slipped into the settings fails.
        const QByteArray expected = default_settings_bytes(
            "KJV", QRect(windowed.topLeft(), QSize(800, 650)), "\"bg_red.jpeg\"");
        QCOMPARE(read_file("settings.json"), expected);
    }
};

QTEST_MAIN(TestFullScreen)
#include "test_full_screen.moc"
