// What the "+" menu and the tray run (WindowMenu builds them), and the window modes.
#include "app/main_window.h"
#include "app/window_menu.h"

#include "app/background_output.h"
#include "app/full_screen.h"
#include "app/picture_area.h"
#include "dialogs/style.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {
// Wayland has no way for a client to make its window translucent as a whole:
// setWindowOpacity is accepted there and changes nothing.
bool window_opacity_supported()
{
    // A prefix test, so variants of the platform plugin such as "wayland-egl" count as Wayland
    // too.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
}  // namespace

// Creates window_menu, which the tray and mode methods below use without a null check, so it has
// to run before them. The background and full_screen objects and wallpaper_label are used here and
// must already exist.
void VerseWindow::build_menu()
{
    window_menu = new WindowMenu(this, {background->set_action(), background->keep_action(),
                                        full_screen->action(), full_screen->screen_menu()});
    if (!window_opacity_supported())
        window_menu->explain_no_transparency();

    // With the control bar hidden, a right-click on the picture is the way
    // back to the menu. The verse box passes its right-clicks on.
    wallpaper_label->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position relative to the label, while the menu is opened at a screen
    // position.
    connect(wallpaper_label, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { window_menu->open_at(wallpaper_label->mapToGlobal(pos)); });

    WindowMenu* m = window_menu;
    // The screen list as it is when the menu opens.
    connect(m->menu(), &QMenu::aboutToShow, full_screen, &FullScreen::rebuild_screen_menu);
    connect(m, &WindowMenu::settings_requested, this, &VerseWindow::show_settings_dialog);
    connect(m, &WindowMenu::about_requested, this, &VerseWindow::show_about);
    connect(m, &WindowMenu::manual_requested, this, &VerseWindow::open_manual);
    connect(m, &WindowMenu::generate_requested, this, &VerseWindow::update_verse);
    connect(m, &WindowMenu::previous_verse_requested, this, &VerseWindow::show_previous_verse);
    connect(m, &WindowMenu::next_verse_requested, this, &VerseWindow::show_next_verse);
    connect(m, &WindowMenu::copy_text_requested, this, &VerseWindow::copy_text);
    connect(m, &WindowMenu::copy_passage_requested, this, &VerseWindow::copy_passage_only);
    connect(m, &WindowMenu::copy_reference_requested, this, &VerseWindow::copy_reference_only);
    connect(m, &WindowMenu::export_current_requested, this, &VerseWindow::export_current_to_excel);
    // Wrapped in a lambda because the slot needs an argument: false exports all verses, not just
    // the current one.
    connect(m, &WindowMenu::export_all_requested, this, [this] { export_to_excel(false); });
    connect(m, &WindowMenu::edit_verses_requested, this, &VerseWindow::edit_verses);
    connect(m, &WindowMenu::exclude_picture_requested, this, &VerseWindow::exclude_current_picture);
    connect(m, &WindowMenu::show_picture_file_requested, this, &VerseWindow::show_picture_file);
    connect(m, &WindowMenu::transparency_requested, this, &VerseWindow::toggle_transparency);
    connect(m, &WindowMenu::control_bar_requested, this, &VerseWindow::toggle_control_bar);
    connect(m, &WindowMenu::auto_update_toggled, this, &VerseWindow::toggle_auto_update);
    connect(m, &WindowMenu::minimize_on_close_toggled, this,
            &VerseWindow::toggle_minimize_on_close);
    connect(m, &WindowMenu::minimize_to_tray_requested, this, &VerseWindow::minimize_to_tray);
    connect(m, &WindowMenu::show_requested, this, &VerseWindow::show_from_tray);
    // Pause and resume name the state they want, so repeating one is harmless; auto_update_toggled
    // carries the new value itself.
    connect(m, &WindowMenu::pause_requested, this, [this] { set_paused(true); });
    connect(m, &WindowMenu::resume_requested, this, [this] { set_paused(false); });
    connect(m, &WindowMenu::exit_requested, this, &QWidget::close);
}

void VerseWindow::show_menu() { window_menu->open_from_button(); }

bool VerseWindow::eventFilter(QObject* obj, QEvent* event)
{
    if (obj == menu_button) {
        if (event->type() == QEvent::Enter)
            menu_button->setStyleSheet(style::sheet(style::MENU_BUTTON_HOVER));
        else if (event->type() == QEvent::Leave)
            menu_button->setStyleSheet(style::sheet(style::MENU_BUTTON_LEAVE));
    }
    // The event is never consumed: the button still gets its own enter and leave handling after
    // the style has changed.
    return QMainWindow::eventFilter(obj, event);
}

void VerseWindow::setup_system_tray(const QIcon& icon)
{
    // The icon is fetched for the connection only after build_tray has run.
    window_menu->build_tray(icon);
    connect(window_menu->tray_icon(), &QSystemTrayIcon::activated, this,
            &VerseWindow::tray_icon_activated);
}

void VerseWindow::tray_icon_activated(QSystemTrayIcon::ActivationReason reason)
{
    // Other activation reasons, such as a middle click or a request for the context menu, leave
    // the window as it is.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        show_from_tray();
}

void VerseWindow::minimize_to_tray()
{
    // Without a tray there would be no icon to come back from: minimise instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        save_settings();
        return;
    }
    QSystemTrayIcon* tray = window_menu->tray_icon();
    hide();
    // Shown before the message, because Qt displays a balloon only for a visible tray icon. The
    // settings are saved in between, after the window is hidden.
    tray->show();
    save_settings();
    tray->showMessage(QStringLiteral("Nalemi"),
                      tr("Application minimized to system tray. Click the icon to restore."),
                      QSystemTrayIcon::Information, 2000);
}

// Shows only the icon and leaves the window alone. False means there is no tray, so the caller
// can't rely on an icon to bring the window back.
bool VerseWindow::start_in_tray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    window_menu->tray_icon()->show();
    return true;
}

void VerseWindow::show_from_tray()
{
    show();
    // Clears only the minimised bit, so a window that was minimised while maximised comes back
    // maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    activateWindow();
    window_menu->tray_icon()->hide();
}

void VerseWindow::toggle_transparency()
{
    // Flipped first, since apply_transparency reads the setting. Where opacity is unsupported the
    // choice is still saved, though the window looks the same.
    settings.is_transparent = !settings.is_transparent;
    apply_transparency();
    save_settings();
}

void VerseWindow::apply_transparency()
{
    // Left alone where it cannot show, so windowOpacity() stays the truth.
    if (window_opacity_supported())
        setWindowOpacity(settings.is_transparent ? 0.75 : 1.0);
}

void VerseWindow::toggle_control_bar()
{
    settings.control_bar_visible = !settings.control_bar_visible;
    button_bar_widget->setVisible(settings.control_bar_visible);
    window_menu->set_control_bar_shown(settings.control_bar_visible);
    save_settings();
}

void VerseWindow::toggle_auto_update(bool on)
{
    // Stored before apply_auto_update_state, which gets no argument. The menu's check mark is set
    // here as well because the call can come from set_paused and not only from the menu.
    settings.auto_update_enabled = on;
    window_menu->set_auto_update_checked(on);
    apply_auto_update_state();
    save_settings();
}

void VerseWindow::set_paused(bool paused)
{
    // The setting is the opposite of paused, so equal values mean a change is due: enabled = true
    // with paused = true goes on to toggle_auto_update(false), while enabled = false with paused =
    // true returns. The check mark is set before that return, so it matches the state even when
    // nothing changes.
    window_menu->set_auto_update_checked(!paused);
    // Saved only when it changes: a key pressed twice writes nothing more.
    if (settings.auto_update_enabled != paused)
        return;
    toggle_auto_update(!paused);
}

void VerseWindow::take_command(remote_command::Command command)
{
    using remote_command::Command;
    switch (command) {
    case Command::Next:
        // The picture is noted before the history moves, while the current entry is still the one
        // it belongs to. forward() gives null when there is no later entry, and then a new verse
        // is made.
        verse_history.note_picture(picture->current_wallpaper());
        if (const VerseHistory::Entry* entry = verse_history.forward())
            show_history_entry(entry);
        else
            update_verse();
        break;
    case Command::Previous: show_previous_verse(); break;
    case Command::Pause: set_paused(true); break;
    case Command::Resume: set_paused(false); break;
    // Enabled means running, so passing the setting itself inverts the state: true pauses, false
    // resumes.
    case Command::TogglePause: set_paused(settings.auto_update_enabled); break;
    // Nothing is done for these two here. They are listed instead of a default, so a compiler can
    // warn when a new command is not handled.
    case Command::Show:
    case Command::Quit: break;
    }
}

void VerseWindow::toggle_minimize_on_close(bool on)
{
    settings.minimize_to_tray_on_close = on;
    save_settings();
}

void VerseWindow::closeEvent(QCloseEvent* event)
{
    // Saved before the branch, so the settings are kept whether the window closes or goes to the
    // tray.
    save_settings();
    if (settings.minimize_to_tray_on_close) {
        // Ignoring the event keeps the window alive; minimize_to_tray then hides it, or minimises
        // it where there is no tray.
        event->ignore();
        minimize_to_tray();
        return;
    }
    window_menu->tray_icon()->hide();
    event->accept();
}
