#pragma once
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace eng {

class Canvas;

// Where a widget lies and what its ancestors allow, worked out from its root canvas down.
struct WidgetFrame {
    bool onCanvas = false;               // false: the object is no part of any canvas
    const Canvas* rootCanvas = nullptr;  // gives the screen, the scale and the render mode
    const Canvas* canvas = nullptr;      // the nearest canvas, whose sortOrder counts
    float canvasScale = 1;               // screen pixels per reference pixel
    bool canvasEnabled = true;           // every canvas on the way down is enabled

    // The widget's rectangle in its own units (reference pixels, before its own scale) and
    // the map from those units to the screen: screen = local * toScreenScale + toScreenOffset.
    Rect rect;
    Vec2 toScreenScale{1, 1};
    Vec2 toScreenOffset{0, 0};
    // In screen pixels; for a world-space canvas, in the canvas's own plane units.
    Rect screenRect;

    float alpha = 1;            // product of the canvas groups' alphas
    bool interactable = true;   // no canvas group above switches interaction off
    bool blocksRaycasts = true; // no canvas group above lets touches through

    bool worldSpace() const;
    Vec2 toScreen(Vec2 local) const { return local * toScreenScale + toScreenOffset; }
};

}  // namespace eng
