// Fitting the verse box into the picture area, without widgets. A box too
// tall at its preferred shape is first widened, up to the widest the area
// allows; then its point size is lowered one point at a time; then the text
// is cut with "…" while its last part (the reference lines) stays whole.
#pragma once

#include <QSize>
#include <QString>

#include <functional>

namespace verse_box_fit {

inline constexpr int MIN_POINT_SIZE = 10;

// How the window's word-wrapped box measures `text` at `point_size`.
struct Measure {
    // The box's preferred size under the widest the area allows: the
    // label's own guess at a pleasing shape, which short texts keep.
    std::function<QSize(const QString& text, int point_size)> preferred;
    // The box's height when it is `width` wide.
    std::function<int(const QString& text, int point_size, int width)> height;
};

struct Fit {
    int point_size = 0;
    QString text;  // what the box shows
    QSize size;    // the box at that point size and text
    bool cut = false;
};

// The box for body + tail within `area` (the widest and tallest the box may
// be), on the rules that a smaller size never makes the box taller and a
// wider box never makes it taller. At point_size and its preferred shape
// when that is at most area.height() tall; otherwise at the largest size
// from point_size down to MIN_POINT_SIZE at which it fits area.width() wide,
// at the narrowest width from its preferred one on at which it fits (its
// preferred shape, when that fits); otherwise area.width() wide at
// MIN_POINT_SIZE (or point_size, if smaller) with the body cut at a
// line-break opportunity and ended with "…", as much of it as leaves the box
// at most area.height() tall. The tail is never cut.
Fit fit(const QString& body, const QString& tail, int point_size, QSize area,
        const Measure& measure);

}  // namespace verse_box_fit
