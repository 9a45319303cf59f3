#pragma once
// The part of the screen clear of notches, camera holes and rounded corners, as insets from
// each edge in screen pixels. A desktop window has none; a phone reports its own, and tests set
// them to see that nothing the player needs lies under a notch.
#include <algorithm>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace eng {

struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;

    // Whether these insets leave some screen of this size: none negative or not a number, and
    // at least one pixel each way.
    bool fits(Vec2 screen) const {
        const bool finite = left >= 0 && top >= 0 && right >= 0 && bottom >= 0;  // false for NaN too
        return finite && left + right < screen.x - 1 && top + bottom < screen.y - 1;
    }
    // The safe rectangle of a screen of this size (origin bottom-left, y up); the whole screen
    // when the insets do not fit it.
    Rect within(Vec2 screen) const {
        if (!fits(screen)) return {{0, 0}, screen};
        return {{left, bottom}, {screen.x - right, screen.y - top}};
    }
    bool operator==(const SafeArea&) const = default;
};

}  // namespace eng
