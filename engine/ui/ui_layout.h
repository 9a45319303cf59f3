#pragma once
// Widget rectangles from the anchored-rectangle rules. A widget's rectangle, in its parent's
// units: the anchors pick a span of the parent rectangle (anchorMin..anchorMax as fractions),
// sizeDelta is added to the span's size, and the pivot point of the result sits at the point
// that the pivot picks within the span, moved by anchoredPosition. The object's local scale then
// zooms the widget, and everything below it, about that pivot. A root screen-space canvas is the
// whole screen, in reference pixels (screen size / scale factor), or the screen's safe area
// when the canvas keeps to it; an object under a canvas without a RectTransform takes its
// parent's rectangle.
#include "engine/core/math.h"
#include "engine/ui/widget_frame.h"

namespace eng {

class GameObject;
class Canvas;
class RectTransform;

class UiLayout {
public:
    // The frame of a root canvas on a screen of this size (pixels) whose safe part is `safe`
    // (screen pixels; the whole screen when it is empty).
    static WidgetFrame rootFrame(const GameObject& canvasObject, const Canvas& canvas, Vec2 screenSize,
                                 const Rect& safe = {});
    // The frame of `child`, inside its parent's frame. A Canvas on the child nests: it takes the
    // parent's layout but its own sort order.
    static WidgetFrame childFrame(const WidgetFrame& parent, const GameObject& child);
    // Any object's frame, laid out from its topmost canvas down; onCanvas false when it has none.
    static WidgetFrame frameOf(const GameObject& object, Vec2 screenSize, const Rect& safe = {});

    // The rectangle of `rt` in its parent's units, parent rectangle `parent`.
    static Rect place(const RectTransform& rt, const Rect& parent);
};

}  // namespace eng
