#include "core/window_fit.h"

#include <algorithm>
#include <cstdint>

namespace window_fit {

namespace {

int64_t overlap(int64_t from, int64_t length, int64_t area_from, int64_t area_length)
{
    const int64_t begin = std::max(from, area_from);
    const int64_t end = std::min(from + std::max<int64_t>(length, 0), area_from + area_length);
    return std::max<int64_t>(end - begin, 0);
}

// One axis: the length within [minimum, area], then the start moved so that
// the whole length lies in the area (its start when the length is larger).
void fit_axis(int64_t& from, int64_t& length, int64_t minimum, int64_t area_from,
              int64_t area_length)
{
    length = std::max(std::min(length, area_length), minimum);
    from = std::max(std::min(from, area_from + area_length - length), area_from);
}

}  // namespace

QRect fit(int x_in, int y_in, int width_in, int height_in, QSize minimum,
          const std::vector<QRect>& available)
{
    // In 64 bits, where no sum or product of 32-bit values overflows.
    int64_t x = x_in, y = y_in, width = width_in, height = height_in;
    QRect area = available.empty() ? QRect() : available.front();
    int64_t best = 0;
    for (const QRect& screen : available) {
        const int64_t covered = overlap(x, width, screen.x(), screen.width()) *
                                overlap(y, height, screen.y(), screen.height());
        if (covered > best) {
            best = covered;
            area = screen;
        }
    }
    if (area.isEmpty())
        area = QRect(QPoint(0, 0), minimum);
    fit_axis(x, width, std::max(minimum.width(), 1), area.x(), area.width());
    fit_axis(y, height, std::max(minimum.height(), 1), area.y(), area.height());
    return QRect(int(x), int(y), int(width), int(height));
}

QSize minimum_for(QSize smallest, QSize available, QMargins frame)
{
    if (available.isEmpty())
        return smallest;
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    return smallest.boundedTo(room).expandedTo(QSize(1, 1));
}

}  // namespace window_fit
