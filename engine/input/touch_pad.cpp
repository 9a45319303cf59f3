/*
 * Turns one pointer's drag into input axis values. The first drag to begin claims the pad, its
 * movement is scaled and added to two named axes, and the claim ends with that drag or on
 * deactivation.
 */
#include "engine/input/touch_pad.h"

#include "engine/input/input.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void TouchPad::describe(TypeBuilder<TouchPad>& t) {
    t.field("sensitivity", &TouchPad::sensitivity);
    t.field("horizontalAxis", &TouchPad::horizontalAxis);
    t.field("verticalAxis", &TouchPad::verticalAxis);
    t.readOnly("dragging", [](const TouchPad& p) { return p.dragging(); });
}

void TouchPad::onPointerDown(const PointerEvent&) {}
void TouchPad::onPointerUp(const PointerEvent&) {}

void TouchPad::onBeginDrag(const PointerEvent& e) {
    // Only a free pad (-1) is claimed. A drag that began while another held the pad stays ignored
    // after that one ends, until it begins anew.
    if (pointerId_ < 0) pointerId_ = e.pointerId;
}

void TouchPad::onDrag(const PointerEvent& e) {
    if (e.pointerId != pointerId_) return;  // a second finger on the pad does not turn it
    Input& in = input();
    in.setAxis(horizontalAxis, in.axis(horizontalAxis) + e.delta.x * sensitivity);
    in.setAxis(verticalAxis, in.axis(verticalAxis) + e.delta.y * sensitivity);
}

void TouchPad::onEndDrag(const PointerEvent& e) {
    if (e.pointerId == pointerId_) pointerId_ = -1;
}

}  // namespace eng
