// The verse box's look from the preferences: the family and size its text
// starts from before the fit, and its place in the picture area.
#pragma once

#include "core/preferences_keys.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace verse_look {

// The size every font choice is shown at, before the size step.
inline constexpr int BASE_POINT_SIZE = 20;

// The stored font (one of the eight), unless an installed one was chosen.
inline QString family(const QString& stored_font, const preferences_keys::State& p)
{
    return p.font_family.isEmpty() ? stored_font : p.font_family;
}

inline int point_size(const preferences_keys::State& p)
{
    return int(std::lround(BASE_POINT_SIZE * p.text_size / 100.0));
}

enum class Place { Center, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// preferences_keys::BOX_POSITIONS in order; the centre for anything else.
inline Place place_named(const QString& name)
{
    constexpr Place places[] = {Place::Center,     Place::Top,      Place::Bottom,
                                Place::TopLeft,    Place::TopRight, Place::BottomLeft,
                                Place::BottomRight};
    for (std::size_t i = 0; i < std::size(places); ++i)
        if (name == QLatin1String(preferences_keys::BOX_POSITIONS[i]))
            return places[i];
    return Place::Center;
}

// Away from the centre the box keeps this much of the area's width and
// height from the edges it sits at.
inline constexpr double EDGE_MARGIN = 0.05;

inline QSize margin(QSize area)
{
    return QSize(int(std::lround(area.width() * EDGE_MARGIN)),
                 int(std::lround(area.height() * EDGE_MARGIN)));
}

// The tallest the box may be: the area, less both margins away from the centre.
inline int room_height(Place place, QSize area)
{
    if (place == Place::Center)
        return area.height();
    return std::max(1, area.height() - 2 * margin(area).height());
}

// The box's top-left corner, never above or left of the area's.
inline QPoint position(Place place, QSize area, QSize box)
{
    const QSize m = margin(area);
    const int centre_x = (area.width() - box.width()) / 2;
    const int centre_y = (area.height() - box.height()) / 2;
    const int left = m.width();
    const int right = area.width() - box.width() - m.width();
    const int top = m.height();
    const int bottom = area.height() - box.height() - m.height();
    QPoint at;
    switch (place) {
    case Place::Center: at = {centre_x, centre_y}; break;
    case Place::Top: at = {centre_x, top}; break;
    case Place::Bottom: at = {centre_x, bottom}; break;
    case Place::TopLeft: at = {left, top}; break;
    case Place::TopRight: at = {right, top}; break;
    case Place::BottomLeft: at = {left, bottom}; break;
    case Place::BottomRight: at = {right, bottom}; break;
    }
    return QPoint(std::max(0, at.x()), std::max(0, at.y()));
}

}  // namespace verse_look
