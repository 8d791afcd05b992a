/*
 * Renders watched widgets off screen into compact pictures and blends those into the pixels of the
 * canvas's paint. A watched widget's events, or redraw_all, put it in pending; a zero-length timer
 * then empties that set in one pass, storing a fresh picture per widget and asking the canvas to
 * repaint where it shows. During that repaint draw_into walks the watched widgets in order and
 * blends what it finds in pictures. Both ends place a widget through shown_rect, so the area
 * invalidated and the area drawn agree.
 */
#include "dialogs/paint_from_picture.h"
#include "dialogs/premultiplied.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
// Device-independent pictures only: on a scaled screen the widgets paint
// themselves, at the screen's own resolution.
bool pictured(const QWidget* widget) { return widget->devicePixelRatioF() == 1.0; }

// Takes at and target in image pixels. The target must lie inside both the picture and the image,
// because neither row nor column is checked here; draw_into clips it beforehand.
void blend_picture(uchar* bits, qsizetype bpl, const PaintFromPicture::Picture& picture, QPoint at,
                   const QRect& target)
{
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const int row = y - at.y();
        auto* line = reinterpret_cast<quint32*>(bits + y * bpl);
        // The row_runs table has one entry more than there are rows, so row + 1 is valid for the
        // last row too.
        const auto* run = picture.runs.data() + picture.row_runs[size_t(row)];
        const auto* end = picture.runs.data() + picture.row_runs[size_t(row) + 1];
        for (; run != end; ++run) {
            // Clips the run to the target. A run at x 3 of length 4, with at.x() 10, covers 13 to
            // 16; a target starting at 15 leaves 15 to 16, and src starts 15 - 10 - 3 = 2 pixels
            // into the run.
            const int left = std::max(target.left(), run->x + at.x());
            const int right = std::min(target.right(), run->x + run->length - 1 + at.x());
            if (left > right)
                continue;
            const quint32* src = picture.pixels.data() + run->pixels + (left - at.x() - run->x);
            quint32* dst = line + left;
            for (int x = 0; x <= right - left; ++x) {
                const quint32 s = src[x];
                const quint32 alpha = s >> 24;
                // The source is premultiplied, so only the destination is scaled, by 255 - alpha.
                // An opaque pixel simply replaces it.
                dst[x] = alpha == 255 ? s : s + premultiplied::byte_mul(dst[x], 255 - alpha);
            }
        }
    }
}
}  // namespace

PaintFromPicture::PaintFromPicture(QWidget* canvas_, QObject* parent)
    : QObject(parent), canvas(canvas_)
{
}

// Watch a widget once: order keeps duplicates, and each entry is blended. On a scaled screen the
// call does nothing and the widget goes on painting itself.
void PaintFromPicture::watch(QWidget* widget)
{
    if (!pictured(widget))
        return;
    widget->installEventFilter(this);
    // Nothing of it reaches the screen but through the canvas: left
    // enabled, the toolkit would still visit it on every tick.
    widget->setUpdatesEnabled(false);
    order << widget;
    // By the time destroyed is emitted the pointer serves only as a key; nothing may be called
    // through it.
    connect(widget, &QObject::destroyed, this, [this, widget] {
        pictures.remove(widget);
        pending.remove(widget);
        order.removeAll(widget);
    });
    redraw_later(widget);
}

void PaintFromPicture::redraw_all()
{
    for (QWidget* widget : std::as_const(order))
        redraw_later(widget);
}

void PaintFromPicture::see_through(QWidget* widget)
{
    if (!pictured(widget))
        return;
    widget->installEventFilter(this);
    clear_containers.insert(widget);
    connect(widget, &QObject::destroyed, this, [this, widget] { clear_containers.remove(widget); });
}

// Null until the first picture has been drawn. The pointer leads into the hash, so do not keep it
// past the next redraw or the end of a watched widget.
const PaintFromPicture::Picture* PaintFromPicture::picture(QWidget* widget) const
{
    const auto found = pictures.constFind(widget);
    return found == pictures.constEnd() ? nullptr : &*found;
}

bool PaintFromPicture::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the paint; other events of a clear container pass through. This must
    // come first, so that its events never reach the redraw cases below.
    if (clear_containers.contains(watched))
        return event->type() == QEvent::Paint;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    // Its own paint goes into its picture only; on screen, the canvas has it.
    case QEvent::Paint: return !drawing;
    // The picture itself still holds, so only the canvas is repainted, as a whole, which covers
    // both the old place and the new one.
    case QEvent::Move:
    case QEvent::Hide:
        // Where it was, the canvas shows what lies beneath now.
        if (canvas)
            canvas->update();
        break;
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
    case QEvent::ActivationChange: redraw_later(widget); break;
    default: break;
    }
    return false;
}

// Several requests before the timer fires share one pass: only the first finds pending empty and
// starts the timer, so the test has to precede the insert.
void PaintFromPicture::redraw_later(QWidget* widget)
{
    // After the event has been handled, when the widget shows its new state.
    if (pending.isEmpty())
        QTimer::singleShot(0, this, &PaintFromPicture::redraw_pending);
    pending.insert(widget);
}

void PaintFromPicture::redraw_pending()
{
    // Emptied before drawing, so a request made while the pictures are drawn starts a timer of its
    // own instead of being lost.
    const QSet<QWidget*> widgets = std::exchange(pending, {});
    for (QWidget* widget : widgets) {
        // The local copy may still name a widget destroyed during this loop. The lookup compares
        // pointers only, so such an entry is skipped without being touched.
        if (!order.contains(widget))
            continue;
        pictures.insert(widget, draw_picture(widget));
        if (!canvas || !widget->isVisible())
            continue;
        QPoint at;
        const QRect shown = shown_rect(widget, &at);
        if (!shown.isEmpty())
            canvas->update(shown);
    }
}

PaintFromPicture::Picture PaintFromPicture::draw_picture(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // render() sends the widget a paint event, which eventFilter would swallow if this flag were
    // not set.
    drawing = true;
    // Its updates are off for the screen's sake; a picture is drawn all the same.
    widget->setUpdatesEnabled(true);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    widget->setUpdatesEnabled(false);
    drawing = false;
    Picture picture;
    picture.size = image.size();
    picture.row_runs.reserve(size_t(image.height()) + 1);
    for (int y = 0; y < image.height(); ++y) {
        picture.row_runs.push_back(int(picture.runs.size()));
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            // Pixels with zero alpha are left out. Alphas 0, 255, 128, 0, 9 give two runs: x 1 of
            // length 2 and x 4 of length 1.
            if (!(line[x] >> 24)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && (line[x] >> 24))
                ++x;
            picture.runs.push_back({start, x - start, int(picture.pixels.size())});
            picture.pixels.insert(picture.pixels.end(), line + start, line + x);
        }
    }
    // Closes the last row's range; a row without ink has equal start and end.
    picture.row_runs.push_back(int(picture.runs.size()));
    return picture;
}

QRect PaintFromPicture::shown_rect(const QWidget* widget, QPoint* at) const
{
    // Up to the window, through the scroll area's viewport that clips the
    // labels scrolled out of view.
    QRect shown = widget->rect();
    QPoint offset;
    const QWidget* w = widget;
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        // Here shown is in the widget's coordinates, where the parent starts at -offset. A 100x20
        // label at (10, -5) in an 80x50 parent keeps x 0 to 69 and y 5 to 19.
        if (const QWidget* parent = w->parentWidget())
            shown &= QRect(-offset, parent->size());
        if (shown.isEmpty())
            return {};
    }
    const QPoint canvas_at = canvas->mapTo(canvas->window(), QPoint());
    *at = offset - canvas_at;
    return shown.translated(*at) & canvas->rect();
}

void PaintFromPicture::draw_into(uchar* bits, qsizetype bpl, const QRect& device, QPoint origin,
                                 const QRegion& region) const
{
    for (QWidget* widget : order) {
        const auto found = pictures.constFind(widget);
        if (found == pictures.constEnd() || !widget->isVisible())
            continue;
        QPoint at;
        const QRect shown = shown_rect(widget, &at);
        if (shown.isEmpty() || !region.intersects(shown))
            continue;
        // After a resize the stored picture may still have the old size; cutting to it keeps the
        // row lookup within row_runs.
        const QRect picture_rect = QRect(at, found->size) & shown;
        // A region's rectangles run top to bottom: most miss a picture by rows.
        const int top = picture_rect.top();
        const int bottom = picture_rect.bottom();
        for (const QRect& rect : region) {
            if (rect.bottom() < top)
                continue;
            if (rect.top() > bottom)
                break;
            if (rect.right() < picture_rect.left() || rect.left() > picture_rect.right())
                continue;
            const QRect target = (rect & picture_rect).translated(origin) & device;
            if (!target.isEmpty())
                blend_picture(bits, bpl, *found, at + origin, target);
        }
    }
}
