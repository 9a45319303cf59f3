#pragma once
// On-screen steering wheel: a UI widget the player turns by dragging around its centre (the
// pointer's change of angle about the widget's centre turns it; clockwise on screen is right).
// It springs back to the middle when released and reports a steering value in -1..1 while
// visible (0 while hidden, and hiding it lets go and centres it). It turns its own transform
// about z so that it looks turned. One pointer holds it at a time.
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
    // Degrees per second (of real time) it turns back when released.
    float returnSpeed = 400;
    float angle() const { return angle_; }  // degrees, + right
    bool held() const { return pointerId_ >= 0; }
    // A device's steering -1..1 (a game controller's stick). While no pointer holds the wheel
    // it turns to v * maxAngle at once; 0 lets it spring back as usual.
    void setDeviceSteer(float v);
    float deviceSteer() const { return deviceSteer_; }

    unsigned pointerEvents() const override { return kDown | kUp | kDrag; }

    void onFrame() override;
    void onDeactivate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    // Degrees of the pointer about the widget's centre (counter-clockwise from +x); false when
    // the pointer is too near the centre to tell.
    bool pointerAngle(const PointerEvent& e, float& degrees) const;
    void setAngle(float degrees);

    float angle_ = 0;
    float lastPointerAngle_ = 0;
    bool haveLastAngle_ = false;
    int pointerId_ = -1;
    float deviceSteer_ = 0;
};

}  // namespace eng
