/*
 * Reduces a patch of screen to one contrast figure. The path runs from grab, which copies a
 * widget's rectangle off the screen, to measure, which counts the colours, takes the commonest as
 * background and scores the rest against it through ratio and luminance. Nothing is kept between
 * calls, and describe words a finished Sample for a failure message.
 */
#include "tests/theme/contrast.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace contrast {

double luminance(QRgb color)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(color)) + 0.7152 * channel(qGreen(color)) +
           0.0722 * channel(qBlue(color));
}

double ratio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter: black and
    // white give 1.05 / 0.05 = 21 either way.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString Sample::describe() const
{
    return QStringLiteral("%1 on %2 = %3:1")
        .arg(QColor(ink).name(), QColor(background).name())
        .arg(ratio, 0, 'f', 2);
}

Sample measure(const QImage& shot, const QRect& area)
{
    Sample sample;
    const QRect inside = area.intersected(shot.rect());
    if (inside.isEmpty())
        return sample;
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    int best = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > best) {
            best = it.value();
            sample.background = it.key();
        }
    std::vector<std::pair<double, QRgb>> standing_out;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const double r = ratio(it.key(), sample.background);
        // A colour is entered once per pixel, so the percentile below weighs area, not the number
        // of distinct colours.
        if (r >= 1.3)
            standing_out.insert(standing_out.end(), it.value(), {r, it.key()});
    }
    if (standing_out.size() < 4)
        return sample;
    std::sort(standing_out.begin(), standing_out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Of 4 pixels this picks index 3, of 100 index 90; the index stays below the size.
    const auto& pick = standing_out[standing_out.size() * 9 / 10];
    sample.ratio = pick.first;
    sample.ink = pick.second;
    return sample;
}

QImage grab(const QWidget* widget, const QRect& local)
{
    QScreen* screen = widget->screen();
    // The offset is counted from the screen's own corner, which on a second monitor is not the
    // desktop's origin.
    const QPoint at = widget->mapToGlobal(local.topLeft()) - screen->geometry().topLeft();
    return screen->grabWindow(0, at.x(), at.y(), local.width(), local.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace contrast
