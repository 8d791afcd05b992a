// Fitting a window geometry read from settings.json onto the screens there
// are, and the window's smallest size onto a small screen. No widgets.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <vector>

namespace window_fit {

// The window rectangle for a stored (x, y, width, height), fitted into the
// available area of the screen it overlaps most, or of the first screen (the
// primary) when it overlaps none: no larger than that area, no smaller than
// minimum, and moved on to it. When minimum is larger than the area, the
// window starts at the area's top left corner.
QRect fit(int x, int y, int width, int height, QSize minimum, const std::vector<QRect>& available);

// The smallest the window is made, and its size at a first start.
constexpr QSize SMALLEST(800, 650);

// The minimum size to give a window on a screen whose available area is
// `available`, with `frame` the window system's frame around it: `smallest`,
// or less on each axis where the framed window would not fit, so that the
// whole of it (the control bar at its bottom) stays on the screen. An empty
// area (no screen) leaves `smallest`; the answer is never below 1 x 1.
QSize minimum_for(QSize smallest, QSize available, QMargins frame = QMargins());

}  // namespace window_fit
