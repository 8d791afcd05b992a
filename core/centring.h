// Centring one extent in another, the same way wherever it is done.
#pragma once

// Half of v rounded towards minus infinity, so that an item larger than the
// space it is centred in sticks out one pixel further on the leading side.
constexpr int floor_half(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
