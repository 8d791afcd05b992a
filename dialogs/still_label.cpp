#include "dialogs/still_label.h"

#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

StillLabel::Look StillLabel::current_look() const
{
    const QPixmap shown = pixmap();
    const int state = (hasFocus() ? 1 : 0) | (underMouse() ? 2 : 0) | (isEnabled() ? 4 : 0) |
                      (isActiveWindow() ? 8 : 0);
    return Look{text(), shown.isNull() ? 0 : shown.cacheKey(), size(), font().key(), styleSheet(),
                palette().cacheKey(), state, devicePixelRatioF()};
}

void StillLabel::take_picture()
{
    picture_pending = false;
    const Look look = current_look();
    if (look == pictured && !picture.isNull())
        return;
    // The label's own painting over transparency; drawn over the backdrop
    // it looks as painting there directly does. Never inside a paint: a
    // widget cannot render itself while it paints.
    QPixmap taken(size() * look.ratio);
    taken.setDevicePixelRatio(look.ratio);
    taken.fill(Qt::transparent);
    drawing_picture = true;
    render(&taken, QPoint(), QRegion(), QWidget::RenderFlags());
    drawing_picture = false;
    picture = taken;
    pictured = look;
}

void StillLabel::paintEvent(QPaintEvent* event)
{
    if (drawing_picture || picture.isNull() || !(current_look() == pictured)) {
        QLabel::paintEvent(event);
        if (!drawing_picture && !picture_pending) {
            picture_pending = true;
            QTimer::singleShot(0, this, &StillLabel::take_picture);
        }
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}
