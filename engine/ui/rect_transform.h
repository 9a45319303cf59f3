#pragma once
// Placement of a UI widget within its parent rectangle, in reference pixels (canvases scale from
// a 1280x720 reference). Sits beside the object's Transform, whose local scale zooms the widget
// about its pivot. Anchors and pivot are fractions with (0, 0) at the bottom-left.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class RectTransform : public Component {
public:
    static void describe(TypeBuilder<RectTransform>& t);

    Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};      // fraction of this rectangle that sits at the anchored position
    Vec2 anchoredPosition{0, 0}; // pivot offset from the anchor reference point, in pixels
    Vec2 sizeDelta{100, 100};    // size minus the anchors' span, in pixels

    // Fills the parent rectangle exactly.
    void stretchToParent();
    // A fixed-size box anchored at one point of the parent (pivot there too).
    void anchorAt(Vec2 anchorAndPivot, Vec2 position, Vec2 size);
};

}  // namespace eng
