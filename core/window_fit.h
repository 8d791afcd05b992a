// Fitting a window geometry read from settings.json onto the screens there
// are. No widgets.
#pragma once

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

}  // namespace window_fit
