// A window in full screen on the screen the user picks: the pointer hidden
// while it rests over the watched widgets, Escape to leave, and the windowed
// place kept for the return. What the window itself shows differently in
// full screen (its control bar, the verse size) it does on toggled().
//
// On Wayland the compositor, not the client, decides the window's state and
// size, and answers a request later: the return waits for its answer, asks
// again when a late answer puts the window back in full screen, and then
// gives the window its windowed size once more.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QAction;
class QEvent;
class QMenu;
class QScreen;
class QShortcut;
class QTimer;
class QWidget;

class FullScreen : public QObject {
    Q_OBJECT

public:
    // How long the pointer may rest over a full-screen window before it hides.
    static constexpr int POINTER_IDLE_MS = 3000;

    // top_level: the window that goes full screen, and this part's parent.
    // pointer_widgets: where the pointer hides at rest.
    FullScreen(QWidget* top_level, const QList<QWidget*>& pointer_widgets);

    // "Full Screen" (F11), checked while in full screen.
    QAction* action() const { return full_screen_action; }
    // "Full Screen On", one entry per screen, full_screen_on_<i> for the
    // i-th of the screen list.
    QMenu* screen_menu() const { return full_screen_menu; }

    bool active() const { return full_screen; }
    // Where the window is, or in full screen (and on the way back from it)
    // where it was and goes back to.
    QRect windowed_geometry() const;

    void toggle_full_screen();
    void enter_full_screen(QScreen* target);
    void leave_full_screen();
    // The screen list as it is now.
    void rebuild_screen_menu();

signals:
    // On entering and on leaving, before the window changes its place.
    void toggled(bool full_screen);
    // Once a window that left full screen is back in its windowed place.
    void left();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void screen_removed(QScreen* gone);
    void move_to_screen(QScreen* target);
    // The window system's answer once the window has left full screen.
    void settle_return();
    // F11 and Escape when the keys reach a window the toolkit does not yet
    // count as active, where its shortcuts do not fire.
    bool key_pressed(const QEvent* event);

    QWidget* window;
    QList<QWidget*> watched;
    QAction* full_screen_action = nullptr;
    QMenu* full_screen_menu = nullptr;
    QTimer* pointer_timer = nullptr;
    QShortcut* leave_full_screen_shortcut = nullptr;
    // How long the return waits for the compositor's answer at most.
    QTimer* return_timer = nullptr;

    bool full_screen = false;
    QPointer<QScreen> full_screen_screen;
    QRect windowed_geometry_;
    QPointer<QScreen> windowed_screen;
    QSize windowed_minimum;
    // Whether the window system places and sizes the window itself, and
    // answers later (Wayland).
    bool compositor_decides = false;
    // Left full screen, and the compositor has not yet said so.
    bool returning = false;
};
