/*
 * Searches for one visible pixel that is not black and stops at the first.
 */
#include "core/screen_capture.h"

namespace screen_capture {

bool is_blank(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return true;
    // Whatever the source format, each scan line can then be read as QRgb values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 0 && (line[x] & 0x00ffffffu) != 0)
                return false;
    }
    return true;
}

}  // namespace screen_capture
