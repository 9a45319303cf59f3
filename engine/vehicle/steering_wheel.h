#pragma once
// On-screen steering wheel: a UI widget the player turns by dragging around its centre. It
// springs back to the middle when released and reports a steering value in -1..1 while
// visible (0 while hidden).
#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace eng {

class SteeringWheel : public Component, public PointerHandler {
public:
    static void describe(TypeBuilder<SteeringWheel>& t);

    // -1 full left .. +1 full right.
    float value() const;
    // Degrees the wheel turns to reach full lock.
    float maxAngle = 180;
    // Degrees per second it turns back when released.
    float returnSpeed = 400;
    float angle() const { return angle_; }  // degrees, + right
    bool held() const { return pointerId_ >= 0; }

    void onFrame() override;
    void onDeactivate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    float angle_ = 0;
    float lastPointerAngle_ = 0;
    int pointerId_ = -1;
};

}  // namespace eng
