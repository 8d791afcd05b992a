/*
 * Draws a single outline around the widget that has keyboard focus, and hides it again when the
 * mouse is used. An application-wide event filter, FocusWatcher, tracks whether focus is being
 * moved by keyboard and passes each suitable widget to FocusRing::follow. The ring then becomes a
 * sibling of that widget and filters its events, to move, resize or hide along with it. If the
 * ring's parent is destroyed the ring goes too, the watcher's QPointer turns null, and the next
 * widget that needs a ring gets a new one.
 */
#include "dialogs/focus_ring.h"

#include "dialogs/style.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

// Lives as long as the application and owns no widget: a ring belongs to
// the parent of the widget it surrounds and dies with it.
class FocusWatcher : public QObject {
public:
    explicit FocusWatcher(QObject* parent) : QObject(parent) {}
    bool keyboard = false;
    // Held as a QObject: events reach the filter while the ring is being
    // destroyed, when it is no longer a FocusRing to cast to.
    QPointer<QObject> ring;
    FocusRing* current() const { return static_cast<FocusRing*>(ring.data()); }

    void show_on(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

namespace {
FocusWatcher* g_watcher = nullptr;

bool moves_focus(const QKeyEvent* key)
{
    // Shift is left out of the mask, so Shift+Tab, which arrives as Key_Backtab, still counts.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
    }
}

// Menus and dropdown lists mark their current item themselves.
bool wants_ring(const QWidget* widget)
{
    return widget && !widget->isWindow() && widget->parentWidget() &&
           widget->window()->windowType() != Qt::Popup && widget->isVisible();
}
}  // namespace

FocusRing::FocusRing(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("focus_ring"));
    // The ring lies on top of its target, so clicks have to pass through to the widget below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::install(QApplication& app)
{
    if (g_watcher)
        return;
    g_watcher = new FocusWatcher(&app);
    app.installEventFilter(g_watcher);
}

FocusRing* FocusRing::instance() { return g_watcher ? g_watcher->current() : nullptr; }

void FocusRing::follow(QWidget* widget)
{
    if (!wants_ring(widget)) {
        leave();
        return;
    }
    if (target_ != widget) {
        if (target_)
            target_->removeEventFilter(this);
        target_ = widget;
        target_->installEventFilter(this);
    }
    // Must come before place(), which clips to the parent, and before show(), because setParent()
    // hides a widget.
    if (parentWidget() != widget->parentWidget())
        setParent(widget->parentWidget());
    place();
    show();
    raise();
}

void FocusRing::place()
{
    // Siblings share the parent's coordinates. A target at (0, 10) sized 80x24 gives (-3, 7) sized
    // 86x30, which the parent's left edge cuts to (0, 7) sized 83x30.
    const QRect area = target_->geometry().adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
    setGeometry(area.intersected(parentWidget()->rect()));
}

void FocusRing::leave()
{
    if (target_)
        target_->removeEventFilter(this);
    target_ = nullptr;
    hide();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: place(); break;
        case QEvent::Hide:
        // After a change of parent the target's geometry is in other coordinates than the ring's,
        // so the ring lets go.
        case QEvent::ParentChange: leave(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen{QColor(QLatin1String(style::ACCENT))};
    pen.setWidth(WIDTH);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path: with a width of 2, an inset of 1 keeps all of it inside the
    // widget.
    const qreal inset = WIDTH / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
}

void FocusWatcher::show_on(QWidget* widget)
{
    if (!wants_ring(widget)) {
        if (ring)
            current()->leave();
        return;
    }
    if (!ring)
        ring = new FocusRing(widget->parentWidget());
    current()->follow(widget);
}

bool FocusWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // Showing, moving and raising the ring sends it events of its own, which must not steer it.
    if (watched == ring.data())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Arrows inside a control leave the focus where it is: show it there.
        if (moves_focus(static_cast<QKeyEvent*>(event)) && !keyboard) {
            keyboard = true;
            show_on(QApplication::focusWidget());
        }
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Other focus reasons, such as a setFocus() call, keep the current mode: the ring follows
        // them only while keyboard is already set.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            keyboard = true;
        if (keyboard && watched->isWidgetType())
            show_on(static_cast<QWidget*>(watched));
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        keyboard = false;
        if (ring)
            current()->leave();
        break;
    default: break;
    }
    // The watcher only observes, so every event still reaches its receiver.
    return false;
}
