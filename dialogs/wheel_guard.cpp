#include "wheel_guard.h"

#include <QEvent>
#include <QWidget>

void WheelGuard::guard(QWidget* control)
{
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        !static_cast<QWidget*>(watched)->hasFocus()) {
        // Ignored and filtered, the event travels on to the parents: the
        // scroll area scrolls.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
