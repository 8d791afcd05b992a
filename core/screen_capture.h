// What a screen grab gave: some platforms (Wayland) return nothing, others
// (an X server with nothing composited yet) a black rectangle. No widgets.
#pragma once

#include <QImage>

namespace screen_capture {

// True for a null or empty image, and for one whose every pixel is black or
// fully transparent: no picture the window shows looks like that, since the
// verse box always holds white text.
bool is_blank(const QImage& image);

}  // namespace screen_capture
