// The "+" menu, the window's own shortcuts, the tray and the window modes.
#include "dialogs/style.h"
#include "tests/gui/gui_test_base.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Moves the real pointer and presses button 1. A tray icon is not a QWidget, so QTest's widget
// clicks cannot be aimed at it. The 80 ms between presses is short enough for two of them to count
// as a double click. The call blocks until xdotool ends, and gives false when it cannot be
// started, crashes or reports an error.
bool xdotool_click(const QPoint& global, int clicks)
{
    return QProcess::execute("xdotool", {"mousemove", QString::number(global.x()),
                                         QString::number(global.y()), "click", "--repeat",
                                         QString::number(clicks), "--delay", "80", "1"}) == 0;
}

// The texts of the visible tray balloon, title first; empty when none is shown.
QString balloon_text()
{
    // Qt's balloon is a private widget class without a public header, so it is looked for by class
    // name among the top-level windows. The first visible one ends the search.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qstrcmp(top->metaObject()->className(), "QBalloonTip") != 0 || !top->isVisible())
            continue;
        QStringList texts;
        for (QLabel* l : top->findChildren<QLabel*>()) {
            // A label without text, such as one that holds only a picture, would add an empty part
            // to the joined string.
            if (!l->text().isEmpty())
                texts << l->text();
        }
        // Sorting makes the result independent of the order in which the labels are found. Callers
        // therefore compare with "Application minimized...|Nalemi", message first.
        texts.sort();  // the message sorts before the title "Nalemi"
        return texts.join('|');
    }
    return QString();
}

// Used in failure messages. right() and bottom() are the last pixels inside the rectangle, so a
// width of 100 from 0 prints as 0 to 99.
QString rect_text(const QRect& r)
{
    return QString("(%1, %2) to (%3, %4)")
        .arg(r.left())
        .arg(r.top())
        .arg(r.right())
        .arg(r.bottom());
}

// The widget's area in screen coordinates, without a window frame, so that it can be compared with
// the geometry() of an open menu.
QRect global_rect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Whether a menu at `placed` opened beside `anchor`: right below or right
// above it, their right edges in line, unless the screen's edge moved it in.
bool opened_beside(const QRect& placed, const QRect& anchor, const QRect& screen)
{
    // The slack allows for small offsets of a menu's frame. As bottom() is the last row inside, a
    // button from 600 with height 30 ends at 629; the ideal menu top is 630, and 626 to 634 pass.
    const int slack = 4;
    const bool below = qAbs(placed.top() - (anchor.bottom() + 1)) <= slack;
    const bool above = qAbs(placed.bottom() - (anchor.top() - 1)) <= slack;
    // A menu moved in from the screen's right edge no longer lines up with the button, so touching
    // that edge is accepted instead.
    const bool in_line = qAbs(placed.right() - anchor.right()) <= slack ||
                         qAbs(placed.right() - screen.right()) <= slack;
    return (below || above) && in_line && screen.contains(placed);
}

// The menu as it opens from `open`: where it stood, or an empty rectangle
// when it did not open.
QRect menu_opened_by(const std::function<void()>& open)
{
    QRect placed;
    // The position has to be read while the popup is open, and the callback closes it so that
    // control comes back to the test. If the callback never runs, the rectangle stays null, which
    // callers detect with isEmpty().
    drive_popup(open, [&](QWidget* p) {
        placed = p->geometry();
        p->close();
    });
    return placed;
}
}  // namespace

// Checks that an action has the same effect whichever way it is reached: the "+" menu, a shortcut,
// a right click, the tray menu or a real click on the tray icon. Menus are opened through
// drive_popup, whose callback looks at the popup and picks an entry or closes it while it is open.
// The results are then read from the widgets, the clipboard and settings.json. Tests that need a
// tray host skip themselves where there is none, and the last one runs only there.
class TestMenuTray : public GuiTestBase {
    Q_OBJECT

    void wait_for_tray_icon(VerseWindow* w)
    {
        // An icon can report itself visible before the tray host has given it a place, so its
        // width and position are checked too; a click aimed at its centre would otherwise miss. On
        // a timeout the macro fails the test but returns from this helper only.
        QSystemTrayIcon* icon = tray_icon(*w);
        QTRY_VERIFY_WITH_TIMEOUT(icon->isVisible() && icon->geometry().width() > 0 &&
                                     icon->geometry().topLeft() != QPoint(0, 0),
                                 5000);
    }

private slots:
    // With a single entry in the list each generated verse has the same text. Tests that need to
    // see a verse arrive therefore first overwrite the label with "placeholder".
    void init()
    {
        reset_app_dir();
        write_fixture_translation("kjv");
        write_settings();
        write_verse_list({"John 3:16"});
    }

    void menu_lists_entries_in_order_with_shortcuts()
    {
        auto w = make_window();
        // One expected menu row. A null text stands for a separator, whose other two members are
        // not looked at.
        struct Entry {
            const char* text;
            const char* shortcut;
            bool checkable;
        };
        const Entry expected[] = {
            {"Settings", "", false},
            {"About", "", false},
            {"Manual", "", false},
            {"Generate Verse", "Ctrl+G", false},
            {"Copy Text", "Ctrl+C", false},
            {"Copy Passage Only", "Ctrl+Alt+C", false},
            {"Copy Reference Only", "Ctrl+Shift+C", false},
            {"Save Current Verse to Spreadsheet", "", false},
            {"Save All Verses to Spreadsheet", "", false},
            {"Edit Verses", "", false},
            {"Previous Verse", "Alt+Left", false},
            {"Next Verse", "Alt+Right", false},
            {"Set as Desktop Background", "", false},
            {"Keep Desktop Background in Step", "", true},
            {"Don't Show This Picture Again", "", false},
            {"Show Picture File", "", false},
            {nullptr, "", false},
            {"Full Screen", "F11", true},
            {"Full Screen On", "", false},
            {"Toggle Transparency", "Ctrl+T", false},
            {"Hide Control Bar", "Ctrl+B", false},
            {"Auto-Update Enabled", "", true},
            {"Minimize to Tray on Close", "", true},
            {"Minimize to System Tray", "", false},
            {nullptr, "", false},
            {"Exit", "Ctrl+Q", false},
        };
        const QList<QAction*> actions = menu(*w)->actions();
        // This has to come before the loop, which indexes expected by the menu's own length: a
        // longer menu would read past the end of the array.
        QCOMPARE(actions.size(), int(std::size(expected)));
        for (int i = 0; i < actions.size(); ++i) {
            const Entry& e = expected[i];
            if (!e.text) {
                QVERIFY(actions[i]->isSeparator());
                continue;
            }
            QCOMPARE(actions[i]->text(), QString(e.text));
            // An entry without a shortcut has an empty text here, which makes an empty key
            // sequence and so equals that of an action with none set.
            QCOMPARE(actions[i]->shortcut(), QKeySequence(QString(e.shortcut)));
            QCOMPARE(actions[i]->isCheckable(), e.checkable);
        }
        // The starting state of the three switches that depend on settings: verses change by
        // themselves, closing really closes, and the desktop is left alone.
        QVERIFY(action(*w, "auto_update_action")->isChecked());
        QVERIFY(!action(*w, "minimize_on_close_action")->isChecked());
        QVERIFY(!action(*w, "keep_background_action")->isChecked());
        // The entries with a shortcut, and only they, are bound on the whole window.
        QStringList bound;
        // An action that is only in a menu is not a shortcut of the window. Adding it to the
        // window too keeps its key working while the button bar is hidden, and the list is
        // compared in the order of adding.
        for (QAction* a : w->actions()) {
            bound << a->objectName();
            QCOMPARE(a->shortcutContext(), Qt::WindowShortcut);
        }
        QCOMPARE(bound, QStringList({"generate_action", "copy_action", "copy_passage_action",
                                     "copy_reference_action", "previous_verse_action",
                                     "next_verse_action", "full_screen_action",
                                     "transparency_action", "control_bar_action", "exit_action"}));
    }

    void menu_opens_at_the_cursor_and_runs_an_entry()
    {
        auto w = make_window();
        verse_label(*w)->setText("placeholder");
        // Where the pointer of a user clicking the button is.
        const QPoint pointer = menu_button(*w)->mapToGlobal(menu_button(*w)->rect().center());
        // A click made by QTest does not move the real pointer, while the menu opens where that
        // pointer is. It has to be put on the button first.
        QVERIFY(move_pointer(pointer));
        QWidget* popup = nullptr;
        QRect placed;
        const bool shown = drive_popup([&] { QTest::mouseClick(menu_button(*w), Qt::LeftButton); },
                                       [&](QWidget* p) {
                                           popup = p;
                                           placed = p->geometry();
                                           // Return runs the active entry and closes the menu, so
                                           // this covers the way from an open menu to a new verse.
                                           // The position is read before, while the menu still
                                           // stands.
                                           menu(*w)->setActiveAction(action(*w, "generate_action"));
                                           QTest::keyClick(p, Qt::Key_Return);
                                       });
        QVERIFY(shown);
        QCOMPARE(popup, static_cast<QWidget*>(menu(*w)));
        // Below the pointer, or above it where the screen has no room below.
        const bool at_pointer = (placed.topLeft() - pointer).manhattanLength() < 40 ||
                                (placed.bottomLeft() - pointer).manhattanLength() < 40;
        // The sum of the horizontal and vertical distance must stay under 40 pixels, for the
        // top-left corner when the menu opens down, or the bottom-left when it opens up.
        QVERIFY2(at_pointer, qPrintable(QString("menu at (%1, %2) to (%3, %4), pointer at (%5, %6)")
                                            .arg(placed.left())
                                            .arg(placed.top())
                                            .arg(placed.right())
                                            .arg(placed.bottom())
                                            .arg(pointer.x())
                                            .arg(pointer.y())));
        QVERIFY(!menu(*w)->isVisible());
        QTRY_COMPARE(verse_label(*w)->text(), QString("For God so loved the world\n\n- John 3:16"));
    }

    void space_on_the_button_opens_the_menu_beside_it()
    {
        auto w = make_window();
        // A window that is not active gives its widgets no keyboard focus, so the hasFocus() waits
        // below would run out.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The pointer rests far from the window (reset_app_dir parks it).
        QVERIFY(!global_rect(w.get()).contains(QCursor::pos()));
        // Starting on the translation list and pressing Tab checks the tab order as well: the "+"
        // has to be the next stop.
        version_dropdown(*w)->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(version_dropdown(*w)->hasFocus());
        QTest::keyClick(version_dropdown(*w), Qt::Key_Tab);
        QTRY_VERIFY(menu_button(*w)->hasFocus());

        // The pointer is outside the window at this moment, so a menu placed by the pointer would
        // fail the check against the button.
        const QRect placed =
            menu_opened_by([&] { QTest::keyClick(menu_button(*w), Qt::Key_Space); });
        QVERIFY(!placed.isEmpty());
        const QRect button = global_rect(menu_button(*w));
        QVERIFY2(opened_beside(placed, button, w->screen()->availableGeometry()),
                 qPrintable("menu at " + rect_text(placed) + ", button at " + rect_text(button)));

        // A click of the mouse still opens it at the pointer.
        const QPoint pointer = button.center();
        // The same button now has to follow the pointer. Together the two halves show that the
        // placing depends on how the button was pressed and not on the button itself.
        QVERIFY(move_pointer(pointer));
        const QRect clicked =
            menu_opened_by([&] { QTest::mouseClick(menu_button(*w), Qt::LeftButton); });
        QVERIFY2((clicked.topLeft() - pointer).manhattanLength() < 40 ||
                     (clicked.bottomLeft() - pointer).manhattanLength() < 40,
                 qPrintable("menu at " + rect_text(clicked)));
    }

    // Two keys in three modes make six rows. Key and modifiers travel as int, which needs no type
    // registration, and the test casts them back.
    void menu_keys_open_the_menu_in_every_mode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("mode");
        for (const char* mode : {"control bar shown", "control bar hidden", "full screen"}) {
            QTest::addRow("Menu, %s", mode) << int(Qt::Key_Menu) << int(Qt::NoModifier) << mode;
            QTest::addRow("Shift+F10, %s", mode)
                << int(Qt::Key_F10) << int(Qt::ShiftModifier) << mode;
        }
    }

    void menu_keys_open_the_menu_in_every_mode()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, mode);
        auto w = make_window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Puts the focus on another control, so that the menu cannot open merely because the "+"
        // received the key.
        generate_button(*w)->setFocus(Qt::OtherFocusReason);
        if (mode == "control bar hidden") {
            QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier);
            // The layout settles after the key press. The menu is measured against the picture's
            // corner, so the picture must have reached its final size first.
            QTRY_COMPARE(wallpaper_label(*w)->size(), w->size());
        } else if (mode == "full screen") {
            QTest::keyClick(w.get(), Qt::Key_F11);
            QTRY_VERIFY(w->isFullScreen());
            QTRY_COMPARE(w->geometry(), w->screen()->geometry());
            QTRY_COMPARE(wallpaper_label(*w)->size(), w->size());
        }
        // The button can serve as an anchor in the first mode only; in the other two it is hidden
        // together with the bar.
        QTRY_COMPARE(menu_button(*w)->isVisible(), mode == "control bar shown");
        // Hiding the bar takes the focus from the button inside it, and Qt may then have no focus
        // widget at all. The window stands in, so the key still has a receiver.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();

        const QRect placed = menu_opened_by(
            [&] { QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });
        QVERIFY2(!placed.isEmpty(), "no menu opened");
        const QRect screen = w->screen()->availableGeometry();
        if (mode == "control bar shown") {
            const QRect button = global_rect(menu_button(*w));
            QVERIFY2(
                opened_beside(placed, button, screen),
                qPrintable("menu at " + rect_text(placed) + ", button at " + rect_text(button)));
            // The checks below are for the modes where no button is visible to open beside.
            return;
        }
        // In the picture's bottom-right corner, inside the window.
        const QRect window = w->geometry();
        const QRect picture = global_rect(wallpaper_label(*w));
        QVERIFY2(window.contains(placed),
                 qPrintable("menu at " + rect_text(placed) + ", window at " + rect_text(window)));
        // Both parts of the gap must be zero or more, so the menu does not reach beyond the
        // picture, and together at most 24 pixels: 12 across and 12 down still pass.
        const QPoint corner_gap = picture.bottomRight() - placed.bottomRight();
        QVERIFY2(corner_gap.x() >= 0 && corner_gap.y() >= 0 && corner_gap.manhattanLength() <= 24,
                 qPrintable("menu at " + rect_text(placed) + ", picture at " + rect_text(picture)));
    }

    void ctrl_q_closes_as_exit_does_data()
    {
        QTest::addColumn<bool>("minimize_on_close");
        QTest::newRow("minimise on close off: the window closes") << false;
        QTest::newRow("minimise on close on: to the tray") << true;
    }

    void ctrl_q_closes_as_exit_does()
    {
        QFETCH(bool, minimize_on_close);
        // Only the row that ends in the tray needs a host; the other one runs on any display.
        if (minimize_on_close && !QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("no tray host on this display");
        auto w = make_window();
        // Both menus show the key beside Exit.
        for (const char* name : {"exit_action", "tray_exit_action"}) {
            QCOMPARE(action(*w, name)->shortcut(), QKeySequence("Ctrl+Q"));
            // Qt can leave shortcuts out of context menus, so having the key set is not enough for
            // it to be seen there.
            QVERIFY(action(*w, name)->isShortcutVisibleInContextMenu());
        }
        // The switch starts off, so one trigger turns it on. It also writes the settings, which is
        // why the file is removed only afterwards.
        if (minimize_on_close)
            action(*w, "minimize_on_close_action")->trigger();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // From a dropdown too, which would otherwise take the key.
        font_dropdown(*w)->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(font_dropdown(*w)->hasFocus());
        // With the file gone, whatever is found there later must have been written by the close
        // itself.
        QFile::remove(path("settings.json"));

        QTest::keyClick(font_dropdown(*w), Qt::Key_Q, Qt::ControlModifier);

        // Checked without waiting: the close happens inside the key press.
        QVERIFY(!w->isVisible());
        // The close wrote the settings, as Exit's does.
        QVERIFY(read_file("settings.json")
                    .contains(minimize_on_close ? "\"minimize_to_tray_on_close\": true"
                                                : "\"minimize_to_tray_on_close\": false"));
        // With the switch off nothing is left behind: neither a window nor an icon. The tray
        // checks below would have nothing to find.
        if (!minimize_on_close) {
            QVERIFY(!tray_icon(*w)->isVisible());
            return;
        }
        wait_for_tray_icon(w.get());
        QTRY_COMPARE(balloon_text(),
                     QString("Application minimized to system tray. Click the icon to restore.|"
                             "Nalemi"));
    }

    void menu_button_hover_styles()
    {
        auto w = make_window();
        QCOMPARE(menu_button(*w)->styleSheet(), style::sheet(style::CONTROL_BUTTON));
        // The three points are the local, scene and global positions that the event takes. Events
        // are sent directly to the button, so the real pointer need not be over it.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(menu_button(*w), &enter);
        // Hovering swaps the accent: #fbbc04 is the background with black text while the pointer
        // is inside, and the text colour once it has left.
        QCOMPARE(menu_button(*w)->styleSheet(),
                 QString("background-color: #fbbc04; color: black; padding: 5px;"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(menu_button(*w), &leave);
        QCOMPARE(menu_button(*w)->styleSheet(),
                 QString("background-color: #1e242b; color: #fbbc04; padding: 5px;"));
    }

    // Three shortcuts in each of four focus places make twelve rows, each with one effect
    // expected. The last three rows press a near miss, with one modifier too many or none, and
    // expect no effect at all.
    void window_shortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("generates");
        QTest::addColumn<bool>("toggles_bar");
        QTest::addColumn<bool>("toggles_transparency");
        // A dropdown keeps the focus after a pick, and takes the keys it is sent.
        for (const char* focus :
             {"generate_button", "update_interval_dropdown", "font_dropdown", "version_dropdown"}) {
            QTest::addRow("Ctrl+G in %s", focus) << int(Qt::Key_G) << int(Qt::ControlModifier)
                                                 << QString(focus) << true << false << false;
            QTest::addRow("Ctrl+B in %s", focus) << int(Qt::Key_B) << int(Qt::ControlModifier)
                                                 << QString(focus) << false << true << false;
            QTest::addRow("Ctrl+T in %s", focus) << int(Qt::Key_T) << int(Qt::ControlModifier)
                                                 << QString(focus) << false << false << true;
        }
        QTest::newRow("Ctrl+Shift+G")
            << int(Qt::Key_G) << int(Qt::ControlModifier | Qt::ShiftModifier)
            << QString("generate_button") << false << false << false;
        QTest::newRow("Ctrl+Alt+B") << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::AltModifier)
                                    << QString("generate_button") << false << false << false;
        QTest::newRow("T") << int(Qt::Key_T) << int(Qt::NoModifier) << QString("generate_button")
                           << false << false << false;
    }

    void window_shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(bool, generates);
        QFETCH(bool, toggles_bar);
        QFETCH(bool, toggles_transparency);
        auto w = make_window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* target = part<QWidget>(*w, focus.toLatin1().constData());
        target->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(target->hasFocus());
        // Null when the focus is on the button, which has no entry to compare.
        auto* dropdown = qobject_cast<QComboBox*>(target);
        // A dropdown can jump to an entry starting with a typed letter. Remembering the entry
        // shows whether the key was also taken as such a search.
        const QString entry = dropdown ? dropdown->currentText() : QString();
        // None of these keys copies, so this text has to survive. Setting it here also keeps an
        // older clipboard from confusing the result.
        QGuiApplication::clipboard()->setText("untouched");
        verse_label(*w)->setText("placeholder");
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The shortcut does its work, and the dropdown does not take the key as well.
        if (dropdown)
            QCOMPARE(dropdown->currentText(), entry);
        // The effects are compared as true or false, so a row fails both when its own effect is
        // missing and when one of the others happens as well.
        QCOMPARE(verse_label(*w)->text() != "placeholder", generates);
        // isHidden() tells whether the bar itself was switched off, whatever the state of the
        // window around it.
        QCOMPARE(button_bar_widget(*w)->isHidden(), toggles_bar);
        // The transparent state is 0.75 and the normal one 1.0, so 0.9 separates them without an
        // exact comparison.
        QCOMPARE(w->windowOpacity() < 0.9, toggles_transparency);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("untouched"));
    }

    void copy_shortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("copied");
        // The whole text is the passage, a blank line, then "- " and the reference, the same as in
        // the verse box. The other two shortcuts copy the pieces without the dash or the blank
        // line.
        const QString whole = "For God so loved the world\n\n- John 3:16";
        const QString passage = "For God so loved the world";
        const QString reference = "John 3:16";
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << QString("generate_button") << whole;
        QTest::newRow("Ctrl+Alt+C") << int(Qt::Key_C) << (ctrl | int(Qt::AltModifier))
                                    << QString("generate_button") << passage;
        QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << (ctrl | int(Qt::ShiftModifier))
                                      << QString("generate_button") << reference;
        // The same three keys again with a dropdown in focus, where a typed C could otherwise be
        // taken as a search in the list.
        QTest::newRow("Ctrl+C in the translation list")
            << int(Qt::Key_C) << ctrl << QString("version_dropdown") << whole;
        QTest::newRow("Ctrl+Alt+C in the interval list")
            << int(Qt::Key_C) << (ctrl | int(Qt::AltModifier))
            << QString("update_interval_dropdown") << passage;
        QTest::newRow("Ctrl+Shift+C in the font list")
            << int(Qt::Key_C) << (ctrl | int(Qt::ShiftModifier)) << QString("font_dropdown")
            << reference;
    }

    void copy_shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(QString, copied);
        auto w = make_window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* target = part<QWidget>(*w, focus.toLatin1().constData());
        target->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(target->hasFocus());
        // A text that matches no row, so a shortcut that does nothing cannot pass on what an
        // earlier row left in the clipboard.
        QGuiApplication::clipboard()->setText("stale");
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    void right_click_on_the_picture_opens_the_menu_data()
    {
        QTest::addColumn<bool>("bar_hidden");
        QTest::addColumn<bool>("on_verse_box");
        QTest::newRow("picture, control bar shown") << false << false;
        QTest::newRow("picture, control bar hidden") << true << false;
        QTest::newRow("verse box, control bar hidden") << true << true;
    }

    void right_click_on_the_picture_opens_the_menu()
    {
        QFETCH(bool, bar_hidden);
        QFETCH(bool, on_verse_box);
        auto w = make_window();
        // Uses the menu's own action rather than a key, so the window need not be active.
        if (bar_hidden)
            action(*w, "control_bar_action")->trigger();
        // Hiding the bar changes the size of the picture, and the click position is worked out
        // from the widgets, so the change has to come first.
        QTRY_COMPARE(button_bar_widget(*w)->isVisible(), !bar_hidden);
        verse_label(*w)->setText("placeholder");
        // The picture's corner lies outside the verse box.
        QWidget* target = on_verse_box ? static_cast<QWidget*>(verse_label(*w))
                                       : static_cast<QWidget*>(wallpaper_label(*w));
        // The verse box is centred in the picture, which leaves this corner point free of it. For
        // the box itself its centre is used.
        const QPoint local = on_verse_box ? target->rect().center() : QPoint(15, 15);
        const QPoint global = target->mapToGlobal(local);
        QVERIFY(move_pointer(global));
        // Through the window, as the display delivers a click, so that the
        // press becomes a context-menu request.
        QWidget* popup = nullptr;
        QPoint top_left;
        const bool shown = drive_popup(
            [&] {
                // The click goes to the native window, so its position must be in window
                // coordinates; mapTo converts it from those of the target.
                QTest::mouseClick(w->windowHandle(), Qt::RightButton, {},
                                  target->mapTo(w.get(), local));
            },
            [&](QWidget* p) {
                popup = p;
                top_left = p->geometry().topLeft();
                menu(*w)->setActiveAction(action(*w, "generate_action"));
                QTest::keyClick(p, Qt::Key_Return);
            });
        QVERIFY(shown);
        QCOMPARE(popup, static_cast<QWidget*>(menu(*w)));
        // Only the top-left corner is measured here, so the menu has to open downwards from the
        // click.
        QVERIFY2((top_left - global).manhattanLength() < 40,
                 qPrintable(QString("menu at (%1, %2), click at (%3, %4)")
                                .arg(top_left.x())
                                .arg(top_left.y())
                                .arg(global.x())
                                .arg(global.y())));
        QTRY_COMPARE(verse_label(*w)->text(), QString("For God so loved the world\n\n- John 3:16"));
    }

    void menu_button_is_a_square_as_tall_as_the_controls()
    {
        auto w = make_window();
        // The controls compared below share the bar as parent, so their geometries are in the same
        // coordinates and can be compared directly.
        const QRect plus = menu_button(*w)->geometry();
        QCOMPARE(plus.width(), plus.height());
        int tallest = 0;
        for (const char* name : {"save_button", "generate_button", "update_interval_dropdown",
                                 "font_dropdown", "version_dropdown"}) {
            const QRect control = part<QWidget>(*w, name)->geometry();
            tallest = qMax(tallest, control.height());
            // On the same row, neither sticking out above nor below.
            QVERIFY2(control.top() >= plus.top() && control.bottom() <= plus.bottom(), name);
        }
        // Together with the row check this fixes the size from both sides: the square is no
        // smaller than the tallest control and no larger either.
        QCOMPARE(plus.height(), tallest);
    }

    void control_bar_toggle_writes_each_time()
    {
        auto w = make_window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Read right after each key press, the file must already hold the new state: the write
        // happens with the toggle and does not wait for the window to close. The entry's text
        // names what the next use will do, so it reads "Show" while the bar is hidden.
        QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(button_bar_widget(*w)->isHidden());
        QCOMPARE(action(*w, "control_bar_action")->text(), QString("Show Control Bar"));
        QVERIFY(read_file("settings.json").contains("\"control_bar_visible\": false"));
        QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!button_bar_widget(*w)->isHidden());
        QCOMPARE(action(*w, "control_bar_action")->text(), QString("Hide Control Bar"));
        QVERIFY(read_file("settings.json").contains("\"control_bar_visible\": true"));
    }

    void transparency_toggle()
    {
        auto w = make_window();
        action(*w, "transparency_action")->trigger();
        // A tolerance is needed because Qt keeps the opacity in 255 steps: 0.75 comes back as
        // 191/255, about 0.749.
        QVERIFY(qAbs(w->windowOpacity() - 0.75) < 0.01);
        QVERIFY(read_file("settings.json").contains("\"window_transparent\": true"));
        action(*w, "transparency_action")->trigger();
        QVERIFY(qAbs(w->windowOpacity() - 1.0) < 0.01);
        QVERIFY(read_file("settings.json").contains("\"window_transparent\": false"));
    }

    void auto_update_switch()
    {
        auto w = make_window();
        QVERIFY(update_timer(*w)->isActive());
        action(*w, "auto_update_action")->trigger();
        QVERIFY(!update_timer(*w)->isActive());
        QVERIFY(read_file("settings.json").contains("\"auto_update_enabled\": false"));
        // A new verse does not restart it either.
        QTest::mouseClick(generate_button(*w), Qt::LeftButton);
        QVERIFY(!update_timer(*w)->isActive());
        action(*w, "auto_update_action")->trigger();
        QVERIFY(update_timer(*w)->isActive());
        // More than 59 of the 60 seconds left shows that switching on starts a full interval and
        // does not resume what was left of the old one.
        QVERIFY(update_timer(*w)->remainingTime() > 59000);
        QVERIFY(read_file("settings.json").contains("\"auto_update_enabled\": true"));
    }

    // Paused is Auto-Update Enabled off, from the menu, the tray or the remote:
    // a mark in the control bar, or in the picture's corner while the bar is
    // hidden, and a stored pause shows from the start.
    void pause_shows_in_the_bar_or_the_picture_corner()
    {
        auto w = make_window();
        QLabel* in_bar = part<QLabel>(*w, "paused_mark");
        QLabel* in_corner = part<QLabel>(*w, "paused_corner_mark");
        QVERIFY(!in_bar->isVisible() && !in_corner->isVisible());
        QVERIFY(!action(*w, "tray_resume_action")->isVisible());
        // The fixture's settings need not hold each member. Writing them out in full first means
        // that later writes differ only in the values that change, so whole files can be compared.
        w->save_settings();  // all members written out
        const QByteArray running = read_file("settings.json");

        // The tray entries work without the tray icon being shown. Pause and Resume are two
        // actions for one switch, and only the one that applies is visible.
        action(*w, "tray_pause_action")->trigger();
        QVERIFY(!update_timer(*w)->isActive());
        QVERIFY(!action(*w, "auto_update_action")->isChecked());
        QVERIFY(!action(*w, "tray_pause_action")->isVisible());
        QVERIFY(action(*w, "tray_resume_action")->isVisible());
        QVERIFY(in_bar->isVisible() && !in_corner->isVisible());
        QCOMPARE(in_bar->text(), QString("Paused"));
        QVERIFY(button_bar_widget(*w)->rect().contains(in_bar->geometry()));
        // The stored setting and nothing else changed.
        QByteArray paused = running;
        paused.replace("\"auto_update_enabled\": true", "\"auto_update_enabled\": false");
        // Guards the replacement: if the member were absent or spaced differently, replace() would
        // change nothing and the comparison below would expect the file as it was before the
        // pause.
        QVERIFY(paused != running);
        QCOMPARE(read_file("settings.json"), paused);

        // The mark moves with the bar: shown in one of the two places, never in both.
        action(*w, "control_bar_action")->trigger();
        QVERIFY(!in_bar->isVisible() && in_corner->isVisible());
        QLabel* picture = wallpaper_label(*w);
        QCOMPARE(in_corner->parentWidget(), picture);
        QVERIFY(in_corner->geometry().left() < 20 && in_corner->geometry().top() < 20);
        // Above the verse box wherever the box reaches.
        QCOMPARE(picture->childAt(in_corner->geometry().center()), in_corner);
        action(*w, "control_bar_action")->trigger();
        QVERIFY(in_bar->isVisible() && !in_corner->isVisible());

        // The menu's own entry is the same switch.
        action(*w, "auto_update_action")->trigger();
        // The first trigger resumes and the second pauses again, so that the window is destroyed
        // with the pause stored.
        QVERIFY(!in_bar->isVisible() && !in_corner->isVisible());
        QVERIFY(!action(*w, "tray_resume_action")->isVisible());
        action(*w, "auto_update_action")->trigger();
        QVERIFY(in_bar->isVisible());
        // The first window has to be gone before the second is made, as both use the same settings
        // file.
        w.reset();

        auto again = make_window();
        QVERIFY(part<QLabel>(*again, "paused_mark")->isVisible());
        QVERIFY(!update_timer(*again)->isActive());
        action(*again, "tray_resume_action")->trigger();
        QVERIFY(update_timer(*again)->isActive());
        QVERIFY(!part<QLabel>(*again, "paused_mark")->isVisible());
        // The bar was hidden and shown again, and the pause has been lifted, so the file must be
        // back to its first content, byte for byte.
        QCOMPARE(read_file("settings.json"), running);
    }

    void tray_round_trip_by_click_data()
    {
        // The second row checks that the extra press does not undo the restoring done by the
        // first.
        QTest::addColumn<int>("clicks");
        QTest::newRow("single click") << 1;
        QTest::newRow("double click") << 2;
    }

    void tray_round_trip_by_click()
    {
        QFETCH(int, clicks);
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("no tray host on this display");
        auto w = make_window();
        const QList<QAction*> actions = menu(*w)->actions();
        // The menu ends with this entry, a separator and Exit, so it is third from the end: index
        // 23 of 26. The text is checked before it is triggered.
        QAction* minimise = actions.at(actions.size() - 3);
        QCOMPARE(minimise->text(), QString("Minimize to System Tray"));
        minimise->trigger();
        QVERIFY(!w->isVisible());
        // The balloon and the click below both need an icon that already has its place in the
        // tray.
        wait_for_tray_icon(w.get());
        QCOMPARE(tray_icon(*w)->toolTip(), QString("Nalemi"));
        QTRY_COMPARE(balloon_text(),
                     QString("Application minimized to system tray. Click the icon to restore.|"
                             "Nalemi"));
        // The window's place is stored as it goes to the tray.
        QVERIFY(read_file("settings.json").contains("\"window_geometry\""));
        // The timer keeps running in the tray.
        QVERIFY(update_timer(*w)->isActive());

        // The icon's own geometry gives the screen point, so the press goes through the display
        // and the tray as a user's would.
        QVERIFY(xdotool_click(tray_icon(*w)->geometry().center(), clicks));
        QTRY_VERIFY(w->isVisible());
        QTRY_VERIFY(!tray_icon(*w)->isVisible());
    }

    void exit_with_minimise_on_close_ends_in_the_tray()
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("no tray host on this display");
        auto w = make_window();
        action(*w, "minimize_on_close_action")->trigger();
        // The switch is checked in memory and in the file, since the close below acts on it at
        // once.
        QVERIFY(Hooks::settings(*w).minimize_to_tray_on_close);
        QVERIFY(read_file("settings.json").contains("\"minimize_to_tray_on_close\": true"));

        QAction* exit = menu(*w)->actions().last();
        QCOMPARE(exit->text(), QString("Exit"));
        exit->trigger();
        QVERIFY(!w->isVisible());
        wait_for_tray_icon(w.get());

        // The tray menu's Exit does the same.
        QList<QAction*> tray_actions = tray_icon(*w)->contextMenu()->actions();
        // Seven actions, though fewer are seen: actions() includes hidden ones, and Resume is
        // hidden while verses are changing.
        QCOMPARE(tray_actions.size(), 7);
        QCOMPARE(tray_actions[0]->text(), QString("Show"));
        QCOMPARE(tray_actions[1]->text(), QString("Generate New Verse"));
        QCOMPARE(tray_actions[2]->text(), QString("Previous Verse"));
        QCOMPARE(tray_actions[3]->text(), QString("Pause"));
        QCOMPARE(tray_actions[4]->text(), QString("Resume"));
        QVERIFY(tray_actions[3]->isVisible() && !tray_actions[4]->isVisible());
        QVERIFY(tray_actions[5]->isSeparator());
        QCOMPARE(tray_actions[6]->text(), QString("Exit"));
        // Show has to bring the window back and take the icon away, which gives the tray's Exit
        // below a visible window to act on.
        tray_actions[0]->trigger();
        QVERIFY(w->isVisible());
        QVERIFY(!tray_icon(*w)->isVisible());
        tray_actions[6]->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(tray_icon(*w)->isVisible());

        // Switched off, a close really closes.
        tray_actions[0]->trigger();
        // The entry is a toggle, so a second trigger switches it off. The window was shown again
        // just before, so that the close has something to hide.
        action(*w, "minimize_on_close_action")->trigger();
        // close() returns true when the window accepts it. With the switch on the request is
        // refused, as the test without a tray shows.
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QVERIFY(!tray_icon(*w)->isVisible());
        QVERIFY(read_file("settings.json").contains("\"minimize_to_tray_on_close\": false"));
    }

    void without_a_tray_the_window_minimises()
    {
        // The opposite condition to the tray tests, so on a given display either they run or this
        // one does.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("runs on a display without a tray host (see the no-tray test)");
        auto w = make_window();
        action(*w, "minimize_on_close_action")->trigger();
        // The close is refused and the window minimised. Hidden without a tray, it would leave no
        // icon to bring it back by.
        QVERIFY(!w->close());
        QTRY_VERIFY(w->isMinimized());
        // Qt still counts a minimised window as visible, so this tells it from one that was
        // hidden.
        QVERIFY(w->isVisible());
        QVERIFY(!tray_icon(*w)->isVisible());
        QVERIFY(balloon_text().isEmpty());
        // The stored switch stays on even though this display has no tray, so the user's choice is
        // kept.
        QVERIFY(read_file("settings.json").contains("\"minimize_to_tray_on_close\": true"));
    }
};

QTEST_MAIN(TestMenuTray)
#include "test_menu_tray.moc"
