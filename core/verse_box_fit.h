// Fitting the verse box into the picture area, without widgets: the point
// size lowered one point at a time while the box is too tall, then the text
// cut with "…" while its last part (the reference line) stays whole.
#pragma once

#include <QSize>
#include <QString>

#include <functional>

namespace verse_box_fit {

inline constexpr int MIN_POINT_SIZE = 10;

// The size of the box showing `text` at `point_size`, as the window's
// word-wrapped box under its maximum width prefers it. For a box too tall
// at any width, any size at least as tall as the limit allows will do.
using Measure = std::function<QSize(const QString& text, int point_size)>;

struct Fit {
    int point_size = 0;
    QString text;  // what the box shows
    QSize size;    // the box at that point size and text
    bool cut = false;
};

// The box for body + tail, on the rule that a smaller size never makes it
// taller. At point_size when it is at most max_height tall;
// otherwise at the largest smaller size down to MIN_POINT_SIZE at which it
// is; otherwise at MIN_POINT_SIZE (or point_size, if smaller) with the body
// cut at a line-break opportunity and ended with "…", as much of it as
// leaves the box at most max_height tall. The tail is never cut.
Fit fit(const QString& body, const QString& tail, int point_size, int max_height,
        const Measure& measure);

}  // namespace verse_box_fit
