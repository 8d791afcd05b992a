#include "dialogs/paint_from_picture.h"
#include "dialogs/premultiplied.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Source-over of picture, placed at the painted widget's origin, straight
// into the raster image being painted, within region. The toolkit's own
// image drawing hands large blends to a thread pool, which on every tick
// costs more than the blend. False when the device is not such an image.
bool blend_into_device(QPainter& painter, const PaintFromPicture::Picture& picture,
                       const QRegion& region)
{
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || picture.image.devicePixelRatio() != 1.0)
        return false;
    auto* image = static_cast<QImage*>(device);
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()) ||
        (image->format() != QImage::Format_ARGB32_Premultiplied &&
         image->format() != QImage::Format_RGB32))
        return false;
    const QPoint origin(int(transform.dx()), int(transform.dy()));
    uchar* bits = image->bits();
    const qsizetype bpl = image->bytesPerLine();
    for (const QRect& rect : region) {
        const QRect local = rect & picture.image.rect();
        const QRect target = local.translated(origin) & image->rect();
        if (target.isEmpty())
            continue;
        for (int y = target.top(); y <= target.bottom(); ++y) {
            const int row = y - origin.y();
            // Most of a label is clear: only its inked span of the row.
            const QPair<int, int> ink = picture.ink[row];
            const int left = std::max(target.left(), ink.first + origin.x());
            const int right = std::min(target.right(), ink.second + origin.x());
            if (left > right)
                continue;
            const auto* src = reinterpret_cast<const quint32*>(picture.image.constScanLine(row)) +
                              (left - origin.x());
            auto* dst = reinterpret_cast<quint32*>(bits + y * bpl) + left;
            for (int x = 0; x <= right - left; ++x) {
                const quint32 s = src[x];
                const quint32 alpha = s >> 24;
                if (alpha == 255)
                    dst[x] = s;
                else if (alpha)
                    dst[x] = s + premultiplied::byte_mul(dst[x], 255 - alpha);
            }
        }
    }
    return true;
}

}  // namespace

void PaintFromPicture::watch(QWidget* widget) { widget->installEventFilter(this); }

bool PaintFromPicture::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Paint: return !drawing && paint(widget, event);
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ActivationChange: pictures.remove(widget); break;
    default: break;
    }
    return false;
}

bool PaintFromPicture::paint(QWidget* widget, QEvent* event_region)
{
    const auto found = pictures.constFind(widget);
    if (found == pictures.constEnd()) {
        // Drawn outside this paint, where the widget may paint again.
        if (!pending.contains(widget)) {
            pending.insert(widget);
            QTimer::singleShot(0, this, [this, widget = QPointer<QWidget>(widget)] {
                pending.remove(widget.data());
                if (widget && !pictures.contains(widget))
                    pictures.insert(widget, draw_picture(widget));
            });
        }
        return false;
    }
    QPainter painter(widget);
    const QRegion region = static_cast<QPaintEvent*>(event_region)->region();
    if (!blend_into_device(painter, *found, region))
        painter.drawImage(0, 0, found->image);
    return true;
}

PaintFromPicture::Picture PaintFromPicture::draw_picture(QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    drawing = true;
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    drawing = false;
    Picture picture{image, {}};
    picture.ink.reserve(image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int first = 0;
        int last = image.width() - 1;
        while (first <= last && !(line[first] >> 24))
            ++first;
        while (last >= first && !(line[last] >> 24))
            --last;
        picture.ink.append({first, last});
    }
    return picture;
}
