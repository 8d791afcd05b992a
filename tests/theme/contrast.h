// Contrast measured the way a reader meets it: from the pixels of a real
// screenshot, with the relative luminance and ratio of WCAG 2.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

class QWidget;

namespace contrast {

double luminance(QRgb color);
double ratio(QRgb a, QRgb b);

struct Sample {
    QRgb background = 0;  // the commonest colour of the area
    QRgb ink = 0;         // the far end of what stands out from it
    double ratio = 1.0;   // 1 when nothing stands out
    QString describe() const;
};

// In area of shot: the background is its commonest colour; the ink is taken
// from the pixels that clearly differ from it (a ratio of 1.3 or more), at
// the 90th percentile, so that glyph cores count and stray pixels do not.
Sample measure(const QImage& shot, const QRect& area);

// What the screen showing widget has now in local, a rectangle in the
// widget's coordinates: a real screenshot, other windows and all.
QImage grab(const QWidget* widget, const QRect& local);

}  // namespace contrast
