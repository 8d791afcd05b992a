// The verse text's size in full screen: the stored size at the picture
// area of the smallest window, growing with the area's height up to four
// times. The stored size itself never changes.
#pragma once

#include <algorithm>

namespace verse_scale {

// The picture area's height in the smallest window (650 less the control bar).
inline constexpr int BASE_AREA_HEIGHT = 602;
inline constexpr double MAX_FACTOR = 4.0;

inline double point_size(double stored_points, int area_height)
{
    const double factor = std::clamp(double(area_height) / BASE_AREA_HEIGHT, 1.0, MAX_FACTOR);
    return stored_points * factor;
}

}  // namespace verse_scale
