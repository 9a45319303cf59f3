#pragma once
#include "engine/core/math.h"

namespace eng {

// One pointer (finger or mouse) event as a handler receives it.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0, 0};       // screen pixels, origin bottom-left, y up
    Vec2 pressPosition{0, 0};  // where this pointer went down
    // Drag events: movement since the previous drag event (for the first one, since the press),
    // in the canvas's reference pixels.
    Vec2 delta{0, 0};
};

}  // namespace eng
