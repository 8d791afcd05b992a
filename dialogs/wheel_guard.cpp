/*
 * Catches wheel events aimed at a guarded control without focus and sends a rebuilt copy to the
 * viewport of the nearest enclosing scroll area.
 */
#include "dialogs/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

void WheelGuard::guard(QWidget* control)
{
    // Under WheelFocus the wheel itself would give the control the focus that eventFilter() tests
    // for.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    if (control->hasFocus())
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    QWidget* parent = control->parentWidget();
    while (parent && !qobject_cast<QAbstractScrollArea*>(parent))
        parent = parent->parentWidget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(parent)) {
        QWidget* viewport = area->viewport();
        // An event's position is relative to its receiver, so it is recomputed for the viewport.
        const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
        QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                              wheel->buttons(), wheel->modifiers(), wheel->phase(),
                              wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(viewport, &forwarded);
        event->accept();
        return true;
    }
    // Nothing to scroll here: let it travel on to the parents.
    event->ignore();
    // True keeps the event from the control; the ignored flag lets it reach the parents.
    return true;
}
