// WindowMenu on a bare widget, without the main window: each entry of the
// "+" menu and of the tray menu emits its own signal and no other, the
// entries that show a mode show what they are told without emitting, and
// every part hangs in the host's tree, where findChild finds it.
#include "app/window_menu.h"
#include "tests/common/find_part.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMetaMethod>
#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace {
// One spy on every signal WindowMenu declares, by signature.
std::map<QByteArray, std::unique_ptr<QSignalSpy>> spy_all(const WindowMenu& menu)
{
    // Only signals emitted after this call are counted, so tests call it right before the step
    // they watch. The spies are held by pointer because a QSignalSpy, being a QObject, cannot be
    // copied.
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject& meta = WindowMenu::staticMetaObject;
    // Starting at methodOffset() leaves out inherited signals such as destroyed(). The range still
    // holds slots and other invokable methods, hence the check of the type.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() == QMetaMethod::Signal)
            spies[m.methodSignature()] = std::make_unique<QSignalSpy>(&menu, m);
    }
    return spies;
}

// The signatures of the signals that fired, each with its count.
QStringList fired(const std::map<QByteArray, std::unique_ptr<QSignalSpy>>& spies)
{
    // The map is ordered by signature, so the list is alphabetical and says nothing about the
    // order of firing. One click on the exit entry gives "exit_requested() x1"; silence gives an
    // empty list.
    QStringList out;
    for (const auto& [signature, spy] : spies)
        if (spy->count() > 0)
            out << QStringLiteral("%1 x%2").arg(QString::fromLatin1(signature)).arg(spy->count());
    return out;
}
}  // namespace

// init() builds a host, the part entries, the menu and the tray anew for each test and each data
// row, so no checked state or visibility carries over. The tests reach the entries by object name
// through the host.
class TestWindowMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    // Never deleted here: it is left to the host passed to its constructor, and the pointer is
    // stale from cleanup() until the next init().
    WindowMenu* menu = nullptr;
    // Stand-ins for the entries the window's parts own and the menu places.
    WindowMenu::PartEntries parts;

    QAction* action(const char* name) { return part<QAction>(*host, name); }

private slots:
    void init()
    {
        host = std::make_unique<QWidget>();
        // The entries get the host as parent and an object name, since action() and the position
        // checks find them by name.
        const auto part_entry = [this](const char* name, const char* text) {
            auto* a = new QAction(QString::fromLatin1(text), host.get());
            a->setObjectName(QString::fromLatin1(name));
            return a;
        };
        // The entries and the submenu must exist before WindowMenu is constructed, because its
        // constructor takes them in `parts`.
        parts.set_background = part_entry("set_background_action", "Set as Desktop Background");
        parts.keep_background =
            part_entry("keep_background_action", "Keep Desktop Background in Step");
        parts.full_screen = part_entry("full_screen_action", "Full Screen");
        // The one part entry with a key. The shortcut test expects it among the host's actions,
        // and not the two entries without a key.
        parts.full_screen->setShortcut(QKeySequence(Qt::Key_F11));
        parts.screens = new QMenu(QStringLiteral("Full Screen On"), host.get());
        parts.screens->setObjectName(QStringLiteral("full_screen_menu"));
        menu = new WindowMenu(host.get(), parts);
        // A filled pixmap makes an icon that is not null, which the tray test checks for.
        QPixmap pixel(16, 16);
        pixel.fill(Qt::yellow);
        menu->build_tray(QIcon(pixel));
    }
    // Qt Test calls this after a failed test too, so the host and its children go away in either
    // case.
    void cleanup() { host.reset(); }

    void each_entry_emits_its_own_signal_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("signal");
        // Several tray entries share a signal with the "+" menu, such as generate_requested(). The
        // ending "(bool)" is more than a name: the test uses it to pick the entries it triggers a
        // second time. Signatures must be in Qt's normalised form, without spaces, to match the
        // keys of spy_all().
        const char* const rows[][2] = {
            {"settings_action", "settings_requested()"},
            {"about_action", "about_requested()"},
            {"manual_action", "manual_requested()"},
            {"generate_action", "generate_requested()"},
            {"copy_action", "copy_text_requested()"},
            {"copy_passage_action", "copy_passage_requested()"},
            {"copy_reference_action", "copy_reference_requested()"},
            {"export_current_action", "export_current_requested()"},
            {"export_all_action", "export_all_requested()"},
            {"edit_verses_action", "edit_verses_requested()"},
            {"previous_verse_action", "previous_verse_requested()"},
            {"next_verse_action", "next_verse_requested()"},
            {"exclude_picture_action", "exclude_picture_requested()"},
            {"show_picture_file_action", "show_picture_file_requested()"},
            {"transparency_action", "transparency_requested()"},
            {"control_bar_action", "control_bar_requested()"},
            {"auto_update_action", "auto_update_toggled(bool)"},
            {"minimize_on_close_action", "minimize_on_close_toggled(bool)"},
            {"minimize_to_tray_action", "minimize_to_tray_requested()"},
            {"exit_action", "exit_requested()"},
            {"tray_show_action", "show_requested()"},
            {"tray_generate_action", "generate_requested()"},
            {"tray_previous_action", "previous_verse_requested()"},
            {"tray_pause_action", "pause_requested()"},
            {"tray_resume_action", "resume_requested()"},
            {"tray_exit_action", "exit_requested()"},
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString(row[0]) << QString(row[1]);
    }

    void each_entry_emits_its_own_signal()
    {
        QFETCH(QString, entry);
        QFETCH(QString, signal);
        QAction* a = action(entry.toLatin1().constData());
        const auto spies = spy_all(*menu);
        // Fails here if WindowMenu declares no such signal, before spies.at() below could throw
        // for a missing key.
        QVERIFY(spies.count(signal.toLatin1()));
        a->trigger();
        // Comparing the whole list checks three things at once: the signal fired, it fired once,
        // and no other one did.
        QCOMPARE(fired(spies), QStringList{signal + " x1"});
        // A toggle passes the state the click left its entry in.
        if (signal.endsWith("(bool)")) {
            // The first trigger above counts as well, so two emissions are expected after this
            // second one. The entry starts unchecked: the first click passes true, the second
            // false.
            QVERIFY(a->isCheckable());
            a->trigger();
            const QSignalSpy& spy = *spies.at(signal.toLatin1());
            QCOMPARE(spy.count(), 2);
            QCOMPARE(spy.at(0).at(0).toBool(), true);
            QCOMPARE(spy.at(1).at(0).toBool(), false);
        }
    }

    void the_window_sets_what_the_mode_entries_show()
    {
        // Made before the first setter, so the empty list at the end covers every call in this
        // test.
        const auto spies = spy_all(*menu);
        menu->set_auto_update_checked(true);
        menu->set_minimize_on_close_checked(true);
        QVERIFY(action("auto_update_action")->isChecked());
        QVERIFY(action("minimize_on_close_action")->isChecked());
        // The tray offers what applies: Pause while running, Resume while paused.
        QVERIFY(action("tray_pause_action")->isVisible());
        // Both tray entries follow set_auto_update_checked(): true shows Pause and hides Resume,
        // false the reverse.
        QVERIFY(!action("tray_resume_action")->isVisible());
        menu->set_auto_update_checked(false);
        QVERIFY(!action("auto_update_action")->isChecked());
        // Still checked: the two toggles do not influence each other.
        QVERIFY(action("minimize_on_close_action")->isChecked());
        QVERIFY(!action("tray_pause_action")->isVisible());
        QVERIFY(action("tray_resume_action")->isVisible());

        // The text names what a click would do, so it reads "Hide" while the bar is shown, which
        // is also the state at the start.
        QCOMPARE(action("control_bar_action")->text(), QString("Hide Control Bar"));
        menu->set_control_bar_shown(false);
        QCOMPARE(action("control_bar_action")->text(), QString("Show Control Bar"));
        menu->set_control_bar_shown(true);
        QCOMPARE(action("control_bar_action")->text(), QString("Hide Control Bar"));

        QVERIFY(action("transparency_action")->toolTip().startsWith("Toggle Transparency"));
        // A QMenu does not show its actions' tool tips by default. The explanation could not be
        // seen if only the text changed, so both are checked after the call.
        QVERIFY(!menu->menu()->toolTipsVisible());
        menu->explain_no_transparency();
        QVERIFY(
            action("transparency_action")->toolTip().contains("cannot make a window translucent"));
        QVERIFY(menu->menu()->toolTipsVisible());
        // Only the user's clicks are requests.
        QCOMPARE(fired(spies), QStringList());
    }

    void the_parts_hang_in_the_host_tree()
    {
        QCOMPARE(part<QMenu>(*host, "menu"), menu->menu());
        // The parts' entries stand where the older menu had them, and emit nothing of the menu's.
        const QList<QAction*> entries = menu->menu()->actions();
        // Gives -1 for a missing entry, which can never equal the index of a found neighbour plus
        // one. Checking neighbours instead of fixed numbers lets entries be added further up
        // without touching this test.
        const auto at = [&](const char* name) {
            for (int i = 0; i < entries.size(); ++i)
                if (entries[i]->objectName() == QLatin1String(name))
                    return i;
            return -1;
        };
        QCOMPARE(at("set_background_action"), at("next_verse_action") + 1);
        QCOMPARE(at("keep_background_action"), at("next_verse_action") + 2);
        // The picture's own entries after them, then the modes.
        QCOMPARE(at("exclude_picture_action"), at("keep_background_action") + 1);
        QCOMPARE(at("show_picture_file_action"), at("keep_background_action") + 2);
        // The separator takes the place right after the picture's entries, which is why full
        // screen stands two further on.
        QVERIFY(entries[at("show_picture_file_action") + 1]->isSeparator());
        QCOMPARE(at("full_screen_action"), at("show_picture_file_action") + 2);
        // A submenu stands in its parent menu as its menuAction(), which has no object name here,
        // so it is looked up by pointer. It also accounts for the step of two to the transparency
        // entry.
        QCOMPARE(entries.indexOf(parts.screens->menuAction()), at("full_screen_action") + 1);
        QCOMPARE(at("transparency_action"), at("full_screen_action") + 2);
        const auto spies = spy_all(*menu);
        parts.set_background->trigger();
        parts.full_screen->trigger();
        QCOMPARE(fired(spies), QStringList());
        QSystemTrayIcon* tray = part<QSystemTrayIcon>(*host, "tray_icon");
        QCOMPARE(tray, menu->tray_icon());
        QCOMPARE(tray->contextMenu(), part<QMenu>(*host, "tray_menu"));
        QCOMPARE(tray->toolTip(), QString("Nalemi"));
        QVERIFY(!tray->icon().isNull());
        // Built hidden: the window shows it when it goes to the tray.
        QVERIFY(!tray->isVisible());
        // The popups take their look from the host's style sheet.
        QCOMPARE(menu->menu()->parentWidget(), host.get());
        QCOMPARE(tray->contextMenu()->parentWidget(), host.get());
    }

    void shortcuts_work_anywhere_in_the_host()
    {
        // actions() keeps the order in which the actions were added, so the list below fixes that
        // order as well as the set.
        QStringList bound;
        for (QAction* a : host->actions()) {
            bound << a->objectName();
            // With this context a key works wherever the focus is in the active window, not just
            // on the widget that holds the action.
            QCOMPARE(a->shortcutContext(), Qt::WindowShortcut);
        }
        QCOMPARE(bound, QStringList({"generate_action", "copy_action", "copy_passage_action",
                                     "copy_reference_action", "previous_verse_action",
                                     "next_verse_action", "full_screen_action",
                                     "transparency_action", "control_bar_action", "exit_action"}));

        // An action of a closed menu alone has no keys: the binding on the
        // host makes them work while one of its controls has the focus.
        auto* layout = new QVBoxLayout(host.get());
        auto* dropdown = new QComboBox(host.get());
        dropdown->addItems({"one", "two"});
        layout->addWidget(dropdown);
        host->show();
        host->activateWindow();
        // Neither keyboard focus nor window shortcuts work before the window is active.
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        dropdown->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(dropdown->hasFocus());
        const auto spies = spy_all(*menu);
        // The keys go to the dropdown, not to the host, so they reach the actions only through the
        // host's bindings.
        QTest::keyClick(dropdown, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(dropdown, Qt::Key_B, Qt::ControlModifier);
        // Ctrl+C was pressed first but comes second here, because fired() sorts by signature.
        QCOMPARE(fired(spies),
                 QStringList({"control_bar_requested() x1", "copy_text_requested() x1"}));
    }
};

QTEST_MAIN(TestWindowMenu)
#include "test_window_menu.moc"
