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

Fit fit(const QString& body, const QString& tail, int point_size, QSize area,
        const Measure& measure)
{
    const QString whole = body + tail;
    const int widest = area.width();
    const int tallest = area.height();
    const int smallest = std::min(point_size, MIN_POINT_SIZE);
    auto fits_widest = [&](int size) { return measure.height(whole, size, widest) <= tallest; };

    // The preferred shape when it fits, else as little wider as fits; the
    // widest fits, or this size would not have been chosen.
    auto shaped = [&](int size) -> Fit {
        const QSize preferred = measure.preferred(whole, size);
        if (preferred.height() <= tallest)
            return {size, whole, preferred, false};
        int low = std::min(preferred.width(), widest);  // too tall
        int high = widest;                              // fits
        int high_height = measure.height(whole, size, high);
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            const int h = measure.height(whole, size, mid);
            if (h <= tallest) {
                high = mid;
                high_height = h;
            } else {
                low = mid;
            }
        }
        return {size, whole, QSize(high, high_height), false};
    };

    // Too tall at the widest is too tall at any width: that one layout
    // spares the preferred shape's four for a long passage.
    if (fits_widest(point_size))
        return shaped(point_size);
    // When the smallest size does not fit, none does, and a long passage
    // goes straight to the cut.
    if (smallest < point_size && fits_widest(smallest)) {
        int low = smallest;     // fits
        int high = point_size;  // too tall
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            (fits_widest(mid) ? low : high) = mid;
        }
        return shaped(low);
    }

    // The largest cut that fits at the widest; a longer part never makes
    // the box shorter.
    auto cut_fit = [&](const QString& text) -> Fit {
        return {smallest, text, QSize(widest, measure.height(text, smallest, widest)), true};
    };
    const std::vector<qsizetype> points = cut_points(body);
    Fit best = cut_fit(ELLIPSIS + tail);
    std::size_t low = 0, high = points.size();  // candidates [low, high)
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        Fit candidate = cut_fit(cut_body(body, points[mid]) + tail);
        if (candidate.size.height() <= tallest) {
            best = std::move(candidate);
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return best;
}

}  // namespace verse_box_fit
