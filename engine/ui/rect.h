#pragma once
// An axis-aligned rectangle, in screen pixels (origin bottom-left, y up) or in a canvas's own
// reference pixels, depending on who hands it out.
#include "engine/core/math.h"

namespace eng {

struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside, so a touch on a shared border lands on whichever is on top.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};

}  // namespace eng
