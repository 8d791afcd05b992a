// Full screen on the screen the user picks: the control bar hidden (the menu
// is a right-click away), the pointer hidden while it rests, the verse text
// grown with the picture area, and the windowed geometry kept for the return.
#include "app/main_window.h"
#include "app/window_menu.h"
#include "core/verse_scale.h"
#include "core/window_fit.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace {
// How long the pointer may rest over a full-screen window before it hides.
constexpr int POINTER_IDLE_MS = 3000;
}  // namespace

void VerseWindow::build_full_screen()
{
    pointer_timer = new QTimer(this);
    pointer_timer->setObjectName(QStringLiteral("pointer_timer"));
    pointer_timer->setSingleShot(true);
    pointer_timer->setInterval(POINTER_IDLE_MS);
    connect(pointer_timer, &QTimer::timeout, this, [this] {
        if (full_screen)
            setCursor(Qt::BlankCursor);
    });
    connect(window_menu, &WindowMenu::full_screen_requested, this,
            &VerseWindow::toggle_full_screen);
    leave_full_screen_shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave_full_screen_shortcut->setEnabled(false);
    connect(leave_full_screen_shortcut, &QShortcut::activated, this,
            &VerseWindow::leave_full_screen);

    rebuild_full_screen_menu();
    connect(window_menu->menu(), &QMenu::aboutToShow, this, &VerseWindow::rebuild_full_screen_menu);
    connect(qApp, &QGuiApplication::screenAdded, this, &VerseWindow::rebuild_full_screen_menu);
    connect(qApp, &QGuiApplication::screenRemoved, this, &VerseWindow::screen_removed);

    for (QWidget* w : {static_cast<QWidget*>(wallpaper_label), static_cast<QWidget*>(verse_label)})
        w->installEventFilter(this);
}

void VerseWindow::rebuild_full_screen_menu()
{
    window_menu->full_screen_menu()->clear();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        QScreen* s = screens[i];
        const QSize pixels = (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
        QAction* a = window_menu->full_screen_menu()->addAction(
            QStringLiteral("%1 (%2 x %3)").arg(s->name()).arg(pixels.width()).arg(pixels.height()));
        // By place: two screens may carry one name.
        a->setObjectName(QStringLiteral("full_screen_on_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, s] {
            // The screen may have gone while the menu was open.
            if (QGuiApplication::screens().contains(s))
                enter_full_screen(s);
        });
    }
}

void VerseWindow::toggle_full_screen()
{
    if (full_screen)
        leave_full_screen();
    else
        enter_full_screen(screen());
}

void VerseWindow::enter_full_screen(QScreen* target)
{
    if (!target)
        return;
    if (!full_screen) {
        windowed_geometry = geometry();
        windowed_screen = screen();
        windowed_minimum = minimumSize();
    }
    full_screen = true;
    full_screen_screen = target;
    window_menu->set_full_screen_checked(true);
    leave_full_screen_shortcut->setEnabled(true);
    button_bar_widget->hide();
    wallpaper_label->setMouseTracking(true);
    verse_label->setMouseTracking(true);
    pointer_timer->start();

    // Onto the target first: a window manager fills the screen the window is
    // on. A window that changes screens is shown anew there, so that it gets
    // its new size whole.
    if (isFullScreen())
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    move_to_screen(target);
    // A screen smaller than the smallest window is still filled.
    setMinimumSize(0, 0);
    setGeometry(target->geometry());
    showFullScreen();
}

void VerseWindow::leave_full_screen()
{
    if (!full_screen)
        return;
    full_screen = false;
    full_screen_screen = nullptr;
    window_menu->set_full_screen_checked(false);
    leave_full_screen_shortcut->setEnabled(false);
    pointer_timer->stop();
    unsetCursor();
    wallpaper_label->setMouseTracking(false);
    verse_label->setMouseTracking(false);
    button_bar_widget->setVisible(settings.control_bar_visible);
    showNormal();
    setMinimumSize(windowed_minimum);
    move_to_screen(windowed_screen);
    setGeometry(windowed_geometry);
    verse_label->setFont(shown_verse_font());
    position_verse_label();
}

void VerseWindow::move_to_screen(QScreen* target)
{
    QWindow* handle = windowHandle();
    if (!target || !handle || handle->screen() == target)
        return;
    const bool shown = isVisible();
    if (shown)
        hide();
    handle->setScreen(target);
    if (shown)
        show();
}

void VerseWindow::screen_removed(QScreen* gone)
{
    if (full_screen && gone == full_screen_screen) {
        // Back to a window on the primary screen, wherever it used to be.
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary && primary != gone) {
            windowed_geometry = window_fit::fit(
                windowed_geometry.x(), windowed_geometry.y(), windowed_geometry.width(),
                windowed_geometry.height(), minimumSize(), {primary->availableGeometry()});
            windowed_screen = primary;
        }
        leave_full_screen();
    }
    // After the screen is gone from the list.
    QTimer::singleShot(0, this, &VerseWindow::rebuild_full_screen_menu);
}

QFont VerseWindow::shown_verse_font() const
{
    if (!full_screen)
        return verse_font;
    QFont font = verse_font;
    font.setPointSizeF(verse_scale::point_size(verse_font.pointSizeF(), wallpaper_label->height()));
    return font;
}

bool VerseWindow::full_screen_event(QObject* obj, QEvent* event)
{
    if (!full_screen || (obj != wallpaper_label && obj != verse_label))
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        unsetCursor();
        pointer_timer->start();
        return false;
    default: return false;
    }
}
