#pragma once
// An on-screen driving button whose value ramps up while a touch holds it and falls back three
// times faster when released (gas, brake, left, right, handbrake).
#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace lc {

class HoldButton : public eng::Component, public eng::PointerHandler {
public:
    static void describe(eng::TypeBuilder<HoldButton>& t);

    float input = 0;        // current value, always within 0..1
    float sensitivity = 5;  // ramp rate, value units per second
    bool pressing = false;  // a touch is down on the button
    bool lrBtn = false;     // left/right button: takes its rate from the level settings

    // For inputs that press the button without a touch (keyboard, controller, automation).
    void SetPressing(bool down);

    unsigned pointerEvents() const override { return kPress; }
    void onPointerDown(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;

    void onStart() override;
    void onFrame() override;
    void onDeactivate() override;

private:
    int pointerId_ = -1;  // the touch that holds the button, -1 for none
};

}  // namespace lc
