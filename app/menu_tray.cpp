// The "+" menu, the keyboard shortcuts, the tray icon and the window modes.
#include "app/main_window.h"
#include "dialogs/style.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {
// Wayland has no way for a client to make its window translucent as a whole:
// setWindowOpacity is accepted there and changes nothing.
bool window_opacity_supported()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

const char* const NO_OPACITY_TIP =
    "This desktop (Wayland) cannot make a window translucent. The choice is still "
    "remembered and takes effect in an X11 session.";

// An entry with a member: owned by the window, named after the member.
QAction* add_entry(QMenu* menu, QObject* owner, const char* name, const char* text,
                   const char* shortcut = nullptr)
{
    auto* action = new QAction(QString::fromLatin1(text), owner);
    action->setObjectName(QLatin1String(name));
    if (shortcut)
        action->setShortcut(QKeySequence(QLatin1String(shortcut)));
    action->setShortcutVisibleInContextMenu(true);
    menu->addAction(action);
    return action;
}
}  // namespace

void VerseWindow::build_menu()
{
    menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu"));
    auto entry = [this](const char* name, const char* text, const char* shortcut = nullptr) {
        return add_entry(menu, this, name, text, shortcut);
    };
    settings_action = entry("settings_action", "Settings");
    about_action = entry("about_action", "About");
    manual_action = entry("manual_action", "Manual");
    generate_action = entry("generate_action", "Generate Verse", "Ctrl+G");
    copy_action = entry("copy_action", "Copy Text", "Ctrl+C");
    copy_passage_action = entry("copy_passage_action", "Copy Passage Only", "Ctrl+Alt+C");
    copy_reference_action = entry("copy_reference_action", "Copy Reference Only", "Ctrl+Shift+C");
    export_current_action = entry("export_current_action", "Save Current Verse to Spreadsheet");
    export_all_action = entry("export_all_action", "Save All Verses to Spreadsheet");
    edit_verses_action = entry("edit_verses_action", "Edit Verses");
    // Below the older entries, which scripts reach by position.
    previous_verse_action = entry("previous_verse_action", "Previous Verse", "Alt+Left");
    next_verse_action = entry("next_verse_action", "Next Verse", "Alt+Right");
    set_background_action = entry("set_background_action", "Set as Desktop Background");
    keep_background_action = entry("keep_background_action", "Keep Desktop Background in Step");
    keep_background_action->setCheckable(true);
    menu->addSeparator();
    full_screen_action = entry("full_screen_action", "Full Screen", "F11");
    full_screen_menu = menu->addMenu(QStringLiteral("Full Screen On"));
    transparency_action = entry("transparency_action", "Toggle Transparency", "Ctrl+T");
    if (!window_opacity_supported()) {
        transparency_action->setToolTip(QString::fromLatin1(NO_OPACITY_TIP));
        menu->setToolTipsVisible(true);
    }
    control_bar_action = entry("control_bar_action", "Hide Control Bar", "Ctrl+B");
    auto_update_action = entry("auto_update_action", "Auto-Update Enabled");
    auto_update_action->setCheckable(true);
    minimize_on_close_action = entry("minimize_on_close_action", "Minimize to Tray on Close");
    minimize_on_close_action->setCheckable(true);
    menu->addAction(QStringLiteral("Minimize to System Tray"), this, &VerseWindow::minimize_to_tray)
        ->setObjectName(QStringLiteral("minimize_to_tray_action"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Exit"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("exit_action"));

    // A shortcut shown beside an entry works anywhere in the window, whichever
    // control has the focus (a dropdown would otherwise take the keys).
    for (QAction* a : menu->actions()) {
        if (a->shortcut().isEmpty())
            continue;
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    // With the control bar hidden, a right-click on the picture is the way
    // back to the menu. The verse box passes its right-clicks on.
    wallpaper_label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wallpaper_label, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menu->exec(wallpaper_label->mapToGlobal(pos)); });

    build_full_screen();
    connect(settings_action, &QAction::triggered, this, &VerseWindow::show_settings_dialog);
    connect(about_action, &QAction::triggered, this, &VerseWindow::show_about);
    connect(manual_action, &QAction::triggered, this, &VerseWindow::open_manual);
    connect(generate_action, &QAction::triggered, this, &VerseWindow::update_verse);
    connect(previous_verse_action, &QAction::triggered, this, &VerseWindow::show_previous_verse);
    connect(next_verse_action, &QAction::triggered, this, &VerseWindow::show_next_verse);
    connect(set_background_action, &QAction::triggered, this, &VerseWindow::set_desktop_background);
    connect(keep_background_action, &QAction::triggered, this,
            &VerseWindow::toggle_keep_desktop_background);
    connect(copy_action, &QAction::triggered, this, &VerseWindow::copy_text);
    connect(copy_passage_action, &QAction::triggered, this, &VerseWindow::copy_passage_only);
    connect(copy_reference_action, &QAction::triggered, this, &VerseWindow::copy_reference_only);
    connect(export_current_action, &QAction::triggered, this,
            &VerseWindow::export_current_to_excel);
    connect(export_all_action, &QAction::triggered, this, [this] { export_to_excel(false); });
    connect(edit_verses_action, &QAction::triggered, this, &VerseWindow::edit_verses);
    connect(transparency_action, &QAction::triggered, this, &VerseWindow::toggle_transparency);
    connect(control_bar_action, &QAction::triggered, this, &VerseWindow::toggle_control_bar);
    connect(auto_update_action, &QAction::triggered, this, &VerseWindow::toggle_auto_update);
    connect(minimize_on_close_action, &QAction::triggered, this,
            &VerseWindow::toggle_minimize_on_close);
}

void VerseWindow::show_menu() { menu->exec(QCursor::pos()); }

bool VerseWindow::eventFilter(QObject* obj, QEvent* event)
{
    if (full_screen_event(obj, event))
        return true;
    if (obj == menu_button) {
        if (event->type() == QEvent::Enter)
            menu_button->setStyleSheet(style::sheet(style::MENU_BUTTON_HOVER));
        else if (event->type() == QEvent::Leave)
            menu_button->setStyleSheet(style::sheet(style::MENU_BUTTON_LEAVE));
    }
    return QMainWindow::eventFilter(obj, event);
}

void VerseWindow::setup_system_tray()
{
    tray_icon =
        new QSystemTrayIcon(QIcon(locations.app_file(app_directory::AppFile::TrayIcon)), this);
    tray_icon->setObjectName(QStringLiteral("tray_icon"));
    tray_icon->setToolTip(QStringLiteral("Nalemi"));
    // The tray menu lives as long as the icon.
    auto* tray_menu = new QMenu(this);
    tray_menu->setObjectName(QStringLiteral("tray_menu"));
    tray_menu->addAction(QStringLiteral("Show"), this, &VerseWindow::show_from_tray)
        ->setObjectName(QStringLiteral("tray_show_action"));
    tray_menu->addAction(QStringLiteral("Generate New Verse"), this, &VerseWindow::update_verse)
        ->setObjectName(QStringLiteral("tray_generate_action"));
    tray_menu->addAction(QStringLiteral("Previous Verse"), this, &VerseWindow::show_previous_verse)
        ->setObjectName(QStringLiteral("tray_previous_action"));
    tray_menu->addSeparator();
    tray_menu->addAction(QStringLiteral("Exit"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("tray_exit_action"));
    tray_icon->setContextMenu(tray_menu);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &VerseWindow::tray_icon_activated);
}

void VerseWindow::tray_icon_activated(QSystemTrayIcon::ActivationReason reason)
{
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
    hide();
    tray_icon->show();
    save_settings();
    tray_icon->showMessage(QStringLiteral("Nalemi"),
                           QStringLiteral("Application minimized to system tray. Click the icon "
                                          "to restore."),
                           QSystemTrayIcon::Information, 2000);
}

bool VerseWindow::start_in_tray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    tray_icon->show();
    return true;
}

void VerseWindow::show_from_tray()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    activateWindow();
    tray_icon->hide();
}

void VerseWindow::toggle_transparency()
{
    is_transparent = !is_transparent;
    apply_transparency();
    save_settings();
}

void VerseWindow::apply_transparency()
{
    // Left alone where it cannot show, so windowOpacity() stays the truth.
    if (window_opacity_supported())
        setWindowOpacity(is_transparent ? 0.75 : 1.0);
}

void VerseWindow::toggle_control_bar()
{
    control_bar_visible = !control_bar_visible;
    button_bar_widget->setVisible(control_bar_visible);
    control_bar_action->setText(control_bar_visible ? QStringLiteral("Hide Control Bar")
                                                    : QStringLiteral("Show Control Bar"));
    save_settings();
}

void VerseWindow::toggle_auto_update()
{
    auto_update_enabled = auto_update_action->isChecked();
    apply_auto_update_state();
    save_settings();
}

void VerseWindow::toggle_minimize_on_close()
{
    minimize_to_tray_on_close = minimize_on_close_action->isChecked();
    save_settings();
}

void VerseWindow::closeEvent(QCloseEvent* event)
{
    save_settings();
    if (minimize_to_tray_on_close) {
        event->ignore();
        minimize_to_tray();
        return;
    }
    tray_icon->hide();
    event->accept();
}
