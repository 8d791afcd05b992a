#include "app/window_menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
const char* const NO_OPACITY_TIP = QT_TRANSLATE_NOOP(
    "WindowMenu", "This desktop (Wayland) cannot make a window translucent. The choice is still "
                  "remembered and takes effect in an X11 session.");

// Room between the picture's corner and a menu opened there.
const int CORNER_MARGIN = 8;

// `wanted` moved in as little as it takes to lie on `screen`, its top-left
// corner kept on it where it is the larger.
QPoint kept_on(QRect wanted, const QRect& screen)
{
    wanted.moveLeft(
        std::max(screen.left(), std::min(wanted.left(), screen.right() - wanted.width() + 1)));
    wanted.moveTop(
        std::max(screen.top(), std::min(wanted.top(), screen.bottom() - wanted.height() + 1)));
    return wanted.topLeft();
}

QRect global_rect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
}  // namespace

WindowMenu::WindowMenu(QWidget* window, const PartEntries& parts) : QObject(window), window_(window)
{
    menu_ = new QMenu(window);
    menu_->setObjectName(QStringLiteral("menu"));
    // An entry: an action of this object, found by `name`, that emits `signal`.
    auto entry = [this](const char* name, const char* text, const char* shortcut, auto signal) {
        auto* action = new QAction(tr(text), this);
        action->setObjectName(QLatin1String(name));
        if (shortcut)
            action->setShortcut(QKeySequence(QLatin1String(shortcut)));
        action->setShortcutVisibleInContextMenu(true);
        menu_->addAction(action);
        connect(action, &QAction::triggered, this, signal);
        return action;
    };
    entry("settings_action", QT_TR_NOOP("Settings"), nullptr, &WindowMenu::settings_requested);
    entry("about_action", QT_TR_NOOP("About"), nullptr, &WindowMenu::about_requested);
    entry("manual_action", QT_TR_NOOP("Manual"), nullptr, &WindowMenu::manual_requested);
    entry("generate_action", QT_TR_NOOP("Generate Verse"), "Ctrl+G",
          &WindowMenu::generate_requested);
    entry("copy_action", QT_TR_NOOP("Copy Text"), "Ctrl+C", &WindowMenu::copy_text_requested);
    entry("copy_passage_action", QT_TR_NOOP("Copy Passage Only"), "Ctrl+Alt+C",
          &WindowMenu::copy_passage_requested);
    entry("copy_reference_action", QT_TR_NOOP("Copy Reference Only"), "Ctrl+Shift+C",
          &WindowMenu::copy_reference_requested);
    entry("export_current_action", QT_TR_NOOP("Save Current Verse to Spreadsheet"), nullptr,
          &WindowMenu::export_current_requested);
    entry("export_all_action", QT_TR_NOOP("Save All Verses to Spreadsheet"), nullptr,
          &WindowMenu::export_all_requested);
    entry("edit_verses_action", QT_TR_NOOP("Edit Verses"), nullptr,
          &WindowMenu::edit_verses_requested);
    // Below the older entries, which scripts reach by position.
    entry("previous_verse_action", QT_TR_NOOP("Previous Verse"), "Alt+Left",
          &WindowMenu::previous_verse_requested);
    entry("next_verse_action", QT_TR_NOOP("Next Verse"), "Alt+Right",
          &WindowMenu::next_verse_requested);
    if (parts.set_background)
        menu_->addAction(parts.set_background);
    if (parts.keep_background)
        menu_->addAction(parts.keep_background);
    // Always enabled, so that the entries below keep their places for the keys;
    // without a picture they do nothing.
    menu_
        ->addAction(tr("Don't Show This Picture Again"), this,
                    &WindowMenu::exclude_picture_requested)
        ->setObjectName(QStringLiteral("exclude_picture_action"));
    menu_->addAction(tr("Show Picture File"), this, &WindowMenu::show_picture_file_requested)
        ->setObjectName(QStringLiteral("show_picture_file_action"));
    menu_->addSeparator();
    if (parts.full_screen)
        menu_->addAction(parts.full_screen);
    if (parts.screens)
        menu_->addMenu(parts.screens);
    transparency_action_ = entry("transparency_action", QT_TR_NOOP("Toggle Transparency"), "Ctrl+T",
                                 &WindowMenu::transparency_requested);
    control_bar_action_ = entry("control_bar_action", QT_TR_NOOP("Hide Control Bar"), "Ctrl+B",
                                &WindowMenu::control_bar_requested);
    auto_update_action_ = entry("auto_update_action", QT_TR_NOOP("Auto-Update Enabled"), nullptr,
                                &WindowMenu::auto_update_toggled);
    auto_update_action_->setCheckable(true);
    minimize_on_close_action_ =
        entry("minimize_on_close_action", QT_TR_NOOP("Minimize to Tray on Close"), nullptr,
              &WindowMenu::minimize_on_close_toggled);
    minimize_on_close_action_->setCheckable(true);
    menu_->addAction(tr("Minimize to System Tray"), this, &WindowMenu::minimize_to_tray_requested)
        ->setObjectName(QStringLiteral("minimize_to_tray_action"));
    menu_->addSeparator();
    entry("exit_action", QT_TR_NOOP("Exit"), "Ctrl+Q", &WindowMenu::exit_requested);

    // A shortcut shown beside an entry works anywhere in the window, whichever
    // control has the focus (a dropdown would otherwise take the keys).
    for (QAction* a : menu_->actions()) {
        if (a->shortcut().isEmpty())
            continue;
        a->setShortcutContext(Qt::WindowShortcut);
        window->addAction(a);
    }
    // The keyboard's way to the menu, which no entry shows: a shortcut of
    // the window rather than an action, so that it stays out of its actions.
    auto* keys = new QShortcut(window);
    keys->setObjectName(QStringLiteral("menu_key_shortcut"));
    keys->setKeys({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    keys->setContext(Qt::WindowShortcut);
    connect(keys, &QShortcut::activated, this, &WindowMenu::open_from_keys);
}

void WindowMenu::open_at(const QPoint& global) { menu_->exec(global); }

void WindowMenu::set_anchors(QAbstractButton* button, QWidget* area)
{
    button_ = button;
    area_ = area;
    button->installEventFilter(this);
}

bool WindowMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The button's click comes after its mouse release or its key release;
    // which of the two came last says how it was worked.
    if (watched == button_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: pointer_on_button_ = true; break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: pointer_on_button_ = false; break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowMenu::open_from_button()
{
    if (std::exchange(pointer_on_button_, false) || !button_)
        open_at(QCursor::pos());
    else
        open_beside(button_);
}

void WindowMenu::open_from_keys()
{
    if (button_ && button_->isVisible())
        open_beside(button_);
    else if (area_)
        open_inside(area_);
    else
        open_inside(window_);
}

void WindowMenu::open_beside(const QWidget* anchor)
{
    const QRect at = global_rect(anchor);
    const QRect screen = anchor->screen()->availableGeometry();
    QRect wanted(QPoint(0, 0), menu_->sizeHint());
    wanted.moveRight(at.right());
    if (at.bottom() + wanted.height() <= screen.bottom())
        wanted.moveTop(at.bottom() + 1);
    else
        wanted.moveBottom(at.top() - 1);
    open_at(kept_on(wanted, screen));
}

void WindowMenu::open_inside(const QWidget* area)
{
    const QRect inside =
        global_rect(area).adjusted(CORNER_MARGIN, CORNER_MARGIN, -CORNER_MARGIN, -CORNER_MARGIN);
    QRect wanted(QPoint(0, 0), menu_->sizeHint());
    wanted.moveBottomRight(inside.bottomRight());
    // A menu taller than the picture starts at its top and runs on below.
    open_at(kept_on(QRect(kept_on(wanted, inside), wanted.size()),
                    area->screen()->availableGeometry()));
}

void WindowMenu::set_auto_update_checked(bool on)
{
    auto_update_on_ = on;
    auto_update_action_->setChecked(on);
    show_pause_in_tray();
}

void WindowMenu::show_pause_in_tray()
{
    if (!tray_pause_action_)
        return;
    tray_pause_action_->setVisible(auto_update_on_);
    tray_resume_action_->setVisible(!auto_update_on_);
}

void WindowMenu::set_minimize_on_close_checked(bool on)
{
    minimize_on_close_action_->setChecked(on);
}

void WindowMenu::set_control_bar_shown(bool shown)
{
    control_bar_action_->setText(shown ? tr("Hide Control Bar") : tr("Show Control Bar"));
}

void WindowMenu::explain_no_transparency()
{
    transparency_action_->setToolTip(tr(NO_OPACITY_TIP));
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
    tray_menu->addAction(tr("Show"), this, &WindowMenu::show_requested)
        ->setObjectName(QStringLiteral("tray_show_action"));
    tray_menu->addAction(tr("Generate New Verse"), this, &WindowMenu::generate_requested)
        ->setObjectName(QStringLiteral("tray_generate_action"));
    tray_menu->addAction(tr("Previous Verse"), this, &WindowMenu::previous_verse_requested)
        ->setObjectName(QStringLiteral("tray_previous_action"));
    // One of the two at a time, the one that applies.
    tray_pause_action_ = tray_menu->addAction(tr("Pause"), this, &WindowMenu::pause_requested);
    tray_pause_action_->setObjectName(QStringLiteral("tray_pause_action"));
    tray_resume_action_ = tray_menu->addAction(tr("Resume"), this, &WindowMenu::resume_requested);
    tray_resume_action_->setObjectName(QStringLiteral("tray_resume_action"));
    show_pause_in_tray();
    tray_menu->addSeparator();
    QAction* exit = tray_menu->addAction(tr("Exit"), this, &WindowMenu::exit_requested);
    exit->setObjectName(QStringLiteral("tray_exit_action"));
    // The window's key for Exit, shown here too; bound only once, on the window.
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    exit->setShortcutVisibleInContextMenu(true);
    tray_icon_->setContextMenu(tray_menu);
}
