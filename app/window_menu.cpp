#include "app/window_menu.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {
const char* const NO_OPACITY_TIP =
    "This desktop (Wayland) cannot make a window translucent. The choice is still "
    "remembered and takes effect in an X11 session.";
}  // namespace

WindowMenu::WindowMenu(QWidget* window, const PartEntries& parts) : QObject(window), window_(window)
{
    menu_ = new QMenu(window);
    menu_->setObjectName(QStringLiteral("menu"));
    // An entry: an action of this object, found by `name`, that emits `signal`.
    auto entry = [this](const char* name, const char* text, const char* shortcut, auto signal) {
        auto* action = new QAction(QString::fromLatin1(text), this);
        action->setObjectName(QLatin1String(name));
        if (shortcut)
            action->setShortcut(QKeySequence(QLatin1String(shortcut)));
        action->setShortcutVisibleInContextMenu(true);
        menu_->addAction(action);
        connect(action, &QAction::triggered, this, signal);
        return action;
    };
    entry("settings_action", "Settings", nullptr, &WindowMenu::settings_requested);
    entry("about_action", "About", nullptr, &WindowMenu::about_requested);
    entry("manual_action", "Manual", nullptr, &WindowMenu::manual_requested);
    entry("generate_action", "Generate Verse", "Ctrl+G", &WindowMenu::generate_requested);
    entry("copy_action", "Copy Text", "Ctrl+C", &WindowMenu::copy_text_requested);
    entry("copy_passage_action", "Copy Passage Only", "Ctrl+Alt+C",
          &WindowMenu::copy_passage_requested);
    entry("copy_reference_action", "Copy Reference Only", "Ctrl+Shift+C",
          &WindowMenu::copy_reference_requested);
    entry("export_current_action", "Save Current Verse to Spreadsheet", nullptr,
          &WindowMenu::export_current_requested);
    entry("export_all_action", "Save All Verses to Spreadsheet", nullptr,
          &WindowMenu::export_all_requested);
    entry("edit_verses_action", "Edit Verses", nullptr, &WindowMenu::edit_verses_requested);
    // Below the older entries, which scripts reach by position.
    entry("previous_verse_action", "Previous Verse", "Alt+Left",
          &WindowMenu::previous_verse_requested);
    entry("next_verse_action", "Next Verse", "Alt+Right", &WindowMenu::next_verse_requested);
    if (parts.set_background)
        menu_->addAction(parts.set_background);
    if (parts.keep_background)
        menu_->addAction(parts.keep_background);
    menu_->addSeparator();
    if (parts.full_screen)
        menu_->addAction(parts.full_screen);
    if (parts.screens)
        menu_->addMenu(parts.screens);
    transparency_action_ = entry("transparency_action", "Toggle Transparency", "Ctrl+T",
                                 &WindowMenu::transparency_requested);
    control_bar_action_ = entry("control_bar_action", "Hide Control Bar", "Ctrl+B",
                                &WindowMenu::control_bar_requested);
    auto_update_action_ = entry("auto_update_action", "Auto-Update Enabled", nullptr,
                                &WindowMenu::auto_update_toggled);
    auto_update_action_->setCheckable(true);
    minimize_on_close_action_ = entry("minimize_on_close_action", "Minimize to Tray on Close",
                                      nullptr, &WindowMenu::minimize_on_close_toggled);
    minimize_on_close_action_->setCheckable(true);
    menu_
        ->addAction(QStringLiteral("Minimize to System Tray"), this,
                    &WindowMenu::minimize_to_tray_requested)
        ->setObjectName(QStringLiteral("minimize_to_tray_action"));
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Exit"), this, &WindowMenu::exit_requested)
        ->setObjectName(QStringLiteral("exit_action"));

    // A shortcut shown beside an entry works anywhere in the window, whichever
    // control has the focus (a dropdown would otherwise take the keys).
    for (QAction* a : menu_->actions()) {
        if (a->shortcut().isEmpty())
            continue;
        a->setShortcutContext(Qt::WindowShortcut);
        window->addAction(a);
    }
}

void WindowMenu::open_at(const QPoint& global) { menu_->exec(global); }

void WindowMenu::set_auto_update_checked(bool on) { auto_update_action_->setChecked(on); }

void WindowMenu::set_minimize_on_close_checked(bool on)
{
    minimize_on_close_action_->setChecked(on);
}

void WindowMenu::set_control_bar_shown(bool shown)
{
    control_bar_action_->setText(shown ? QStringLiteral("Hide Control Bar")
                                       : QStringLiteral("Show Control Bar"));
}

void WindowMenu::explain_no_transparency()
{
    transparency_action_->setToolTip(QString::fromLatin1(NO_OPACITY_TIP));
    menu_->setToolTipsVisible(true);
}

void WindowMenu::build_tray(const QIcon& icon)
{
    tray_icon_ = new QSystemTrayIcon(icon, this);
    tray_icon_->setObjectName(QStringLiteral("tray_icon"));
    tray_icon_->setToolTip(QStringLiteral("Nalemi"));
    // The tray menu lives as long as the icon.
    auto* tray_menu = new QMenu(window_);
    tray_menu->setObjectName(QStringLiteral("tray_menu"));
    tray_menu->addAction(QStringLiteral("Show"), this, &WindowMenu::show_requested)
        ->setObjectName(QStringLiteral("tray_show_action"));
    tray_menu
        ->addAction(QStringLiteral("Generate New Verse"), this, &WindowMenu::generate_requested)
        ->setObjectName(QStringLiteral("tray_generate_action"));
    tray_menu
        ->addAction(QStringLiteral("Previous Verse"), this, &WindowMenu::previous_verse_requested)
        ->setObjectName(QStringLiteral("tray_previous_action"));
    tray_menu->addSeparator();
    tray_menu->addAction(QStringLiteral("Exit"), this, &WindowMenu::exit_requested)
        ->setObjectName(QStringLiteral("tray_exit_action"));
    tray_icon_->setContextMenu(tray_menu);
}
