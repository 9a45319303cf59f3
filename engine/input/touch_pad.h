#pragma once
// The touch pad of the on-screen controls: a UI area (it needs an Image or Text that takes
// touches, transparent is fine) whose drag turns the orbit camera. The drag since the last
// frame is reported as input() axes "Mouse X" and "Mouse Y": reference pixels of the canvas x
// `sensitivity`, right and up positive. The axes read 0 again after every frame (the frame loop
// clears them) and stay 0 while nothing drags. Several drags in one frame add up.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace eng {

class TouchPad : public Component, public PointerHandler {
public:
    static void describe(TypeBuilder<TouchPad>& t);

    // Axis units per reference pixel of drag: a drag across a 1280-pixel-wide screen gives 64.
    float sensitivity = 0.05f;
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";

    bool dragging() const { return pointerId_ >= 0; }

    // Takes presses too, so a touch that starts on the pad does not fall through to what lies
    // below it.
    unsigned pointerEvents() const override { return kDown | kUp | kDrag; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void onDeactivate() override { pointerId_ = -1; }

private:
    int pointerId_ = -1;  // the touch that drags it; one at a time
};

}  // namespace eng
