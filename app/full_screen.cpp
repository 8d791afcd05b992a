#include "app/full_screen.h"

#include "core/window_fit.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// The compositor answers within a frame or two; one that never answers must
// not keep the windowed place from following the window for ever.
constexpr int RETURN_WAIT_MS = 2000;
}  // namespace

FullScreen::FullScreen(QWidget* top_level, const QList<QWidget*>& pointer_widgets)
    : QObject(top_level), window(top_level), watched(pointer_widgets),
      compositor_decides(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
    setObjectName(QStringLiteral("full_screen"));
    full_screen_action = new QAction(tr("Full Screen"), this);
    full_screen_action->setObjectName(QStringLiteral("full_screen_action"));
    full_screen_action->setShortcut(QKeySequence(Qt::Key_F11));
    full_screen_action->setShortcutVisibleInContextMenu(true);
    full_screen_action->setCheckable(true);
    connect(full_screen_action, &QAction::triggered, this, &FullScreen::toggle_full_screen);
    // A menu and a shortcut belong to a widget: the window holds them.
    full_screen_menu = new QMenu(tr("Full Screen On"), top_level);
    full_screen_menu->setObjectName(QStringLiteral("full_screen_menu"));
    leave_full_screen_shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), top_level);
    leave_full_screen_shortcut->setEnabled(false);
    connect(leave_full_screen_shortcut, &QShortcut::activated, this,
            &FullScreen::leave_full_screen);

    pointer_timer = new QTimer(this);
    pointer_timer->setObjectName(QStringLiteral("pointer_timer"));
    pointer_timer->setSingleShot(true);
    pointer_timer->setInterval(POINTER_IDLE_MS);
    connect(pointer_timer, &QTimer::timeout, this, [this] {
        if (full_screen)
            window->setCursor(Qt::BlankCursor);
    });

    rebuild_screen_menu();
    connect(qApp, &QGuiApplication::screenAdded, this, &FullScreen::rebuild_screen_menu);
    connect(qApp, &QGuiApplication::screenRemoved, this, &FullScreen::screen_removed);

    return_timer = new QTimer(this);
    return_timer->setObjectName(QStringLiteral("full_screen_return_timer"));
    return_timer->setSingleShot(true);
    return_timer->setInterval(RETURN_WAIT_MS);
    connect(return_timer, &QTimer::timeout, this, [this] {
        returning = false;
        if (!full_screen && window->size() != windowed_geometry_.size())
            window->resize(windowed_geometry_.size());
    });

    for (QWidget* w : pointer_widgets)
        w->installEventFilter(this);
    window->installEventFilter(this);
}

QRect FullScreen::windowed_geometry() const
{
    return full_screen || returning ? windowed_geometry_ : window->geometry();
}

void FullScreen::rebuild_screen_menu()
{
    full_screen_menu->clear();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        QScreen* s = screens[i];
        const QSize pixels = (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize();
        QAction* a = full_screen_menu->addAction(
            //: A screen: its name, then its width and height in pixels.
            tr("%1 (%2 x %3)").arg(s->name()).arg(pixels.width()).arg(pixels.height()));
        // By place: two screens may carry one name.
        a->setObjectName(QStringLiteral("full_screen_on_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, s] {
            // The screen may have gone while the menu was open.
            if (QGuiApplication::screens().contains(s))
                enter_full_screen(s);
        });
    }
}

void FullScreen::toggle_full_screen()
{
    if (full_screen)
        leave_full_screen();
    else
        enter_full_screen(window->screen());
}

void FullScreen::enter_full_screen(QScreen* target)
{
    if (!target)
        return;
    const bool entering = !full_screen;
    // Back again before the compositor answered the return: the place kept
    // is still the windowed one.
    if (entering && !returning) {
        windowed_geometry_ = window->geometry();
        windowed_screen = window->screen();
        windowed_minimum = window->minimumSize();
    }
    full_screen = true;
    returning = false;
    return_timer->stop();
    full_screen_screen = target;
    full_screen_action->setChecked(true);
    leave_full_screen_shortcut->setEnabled(true);
    if (entering)
        emit toggled(true);
    for (QWidget* w : watched)
        w->setMouseTracking(true);
    pointer_timer->start();

    // Onto the target first: a window manager fills the screen the window is
    // on. A window that changes screens is shown anew there, so that it gets
    // its new size whole.
    if (window->isFullScreen())
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    move_to_screen(target);
    // A screen smaller than the smallest window is still filled.
    window->setMinimumSize(0, 0);
    // A compositor sizes a full-screen window itself, and a size set here
    // would become the normal size it gives back on the return.
    if (!compositor_decides)
        window->setGeometry(target->geometry());
    window->showFullScreen();
}

void FullScreen::leave_full_screen()
{
    if (!full_screen)
        return;
    full_screen = false;
    full_screen_screen = nullptr;
    full_screen_action->setChecked(false);
    leave_full_screen_shortcut->setEnabled(false);
    pointer_timer->stop();
    window->unsetCursor();
    for (QWidget* w : watched)
        w->setMouseTracking(false);
    emit toggled(false);
    if (compositor_decides) {
        returning = true;
        return_timer->start();
        // Its answers arrive as state changes of the native window.
        if (QWindow* handle = window->windowHandle())
            handle->installEventFilter(this);
    }
    window->showNormal();
    window->setMinimumSize(windowed_minimum);
    move_to_screen(windowed_screen);
    window->setGeometry(windowed_geometry_);
    emit left();
}

void FullScreen::settle_return()
{
    if (!returning || full_screen)
        return;
    QWindow* handle = window->windowHandle();
    if (handle && (handle->windowStates() & Qt::WindowFullScreen)) {
        // An answer to entering that crossed the request to leave.
        window->showNormal();
        return;
    }
    returning = false;
    return_timer->stop();
    // The compositor's idea of the normal size may be the screen's.
    if (window->size() != windowed_geometry_.size())
        window->resize(windowed_geometry_.size());
}

bool FullScreen::key_pressed(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    if (key->key() == Qt::Key_F11) {
        toggle_full_screen();
        return true;
    }
    if (key->key() == Qt::Key_Escape && full_screen) {
        leave_full_screen();
        return true;
    }
    return false;
}

void FullScreen::move_to_screen(QScreen* target)
{
    QWindow* handle = window->windowHandle();
    if (!target || !handle || handle->screen() == target)
        return;
    const bool shown = window->isVisible();
    if (shown)
        window->hide();
    handle->setScreen(target);
    if (shown)
        window->show();
}

void FullScreen::screen_removed(QScreen* gone)
{
    if (full_screen && gone == full_screen_screen) {
        // Back to a window on the primary screen, wherever it used to be.
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary && primary != gone) {
            windowed_geometry_ = window_fit::fit(
                windowed_geometry_.x(), windowed_geometry_.y(), windowed_geometry_.width(),
                windowed_geometry_.height(), window->minimumSize(), {primary->availableGeometry()});
            windowed_screen = primary;
        }
        leave_full_screen();
    }
    // After the screen is gone from the list.
    QTimer::singleShot(0, this, &FullScreen::rebuild_screen_menu);
}

bool FullScreen::eventFilter(QObject* obj, QEvent* event)
{
    if (obj == window && event->type() == QEvent::KeyPress && key_pressed(event))
        return true;
    if (returning && event->type() == QEvent::WindowStateChange && obj == window->windowHandle())
        // After the resize that came with the same answer.
        QTimer::singleShot(0, this, &FullScreen::settle_return);
    if (full_screen && event->type() == QEvent::MouseMove &&
        watched.contains(qobject_cast<QWidget*>(obj))) {
        window->unsetCursor();
        pointer_timer->start();
    }
    return QObject::eventFilter(obj, event);
}
