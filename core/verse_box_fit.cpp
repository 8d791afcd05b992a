#include "core/verse_box_fit.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace verse_box_fit {

namespace {

const QChar ELLIPSIS(0x2026);

// Where the body may be cut: its line-break opportunities, in order, each
// the length of the part before it.
std::vector<qsizetype> cut_points(const QString& body)
{
    std::vector<qsizetype> points;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, body);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        if (p < body.size())
            points.push_back(p);
    return points;
}

QString cut_body(const QString& body, qsizetype length)
{
    QString part = body.left(length);
    while (!part.isEmpty() && part.back().isSpace())
        part.chop(1);
    return part + ELLIPSIS;
}

}  // namespace

Fit fit(const QString& body, const QString& tail, int point_size, int max_height,
        const Measure& measure)
{
    const QString whole = body + tail;
    const int smallest = std::min(point_size, MIN_POINT_SIZE);
    const QSize at_size = measure(whole, point_size);
    if (at_size.height() <= max_height)
        return {point_size, whole, at_size, false};
    // A smaller size never makes the box taller: when the smallest does not
    // fit, none does, and a long passage goes straight to the cut.
    const QSize at_smallest = measure(whole, smallest);
    if (smallest < point_size && at_smallest.height() <= max_height) {
        for (int size = point_size - 1; size > smallest; --size) {
            const QSize box = measure(whole, size);
            if (box.height() <= max_height)
                return {size, whole, box, false};
        }
        return {smallest, whole, at_smallest, false};
    }

    // The largest cut that fits; a longer part never makes the box shorter.
    const std::vector<qsizetype> points = cut_points(body);
    Fit best{smallest, ELLIPSIS + tail, measure(ELLIPSIS + tail, smallest), true};
    std::size_t low = 0, high = points.size();  // candidates [low, high)
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const QString text = cut_body(body, points[mid]) + tail;
        const QSize box = measure(text, smallest);
        if (box.height() <= max_height) {
            best = {smallest, text, box, true};
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return best;
}

}  // namespace verse_box_fit
