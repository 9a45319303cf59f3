#pragma once
// Turns the on-screen controls into the three class-wide driving values every frame:
// x steering -1..1, y throttle (+) / brake (-) -1..1, h handbrake 0..1. The truck's vehicle
// controller reads them in its own input step.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class SteeringWheel; }

namespace lc {

class HoldButton;

class CarInput : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CarInput>& t);

    // Class-wide, kept in the scene's context: a scene load starts them at rest.
    static float& x();
    static float& y();
    static float& h();
    static bool& enableInput();  // false: steering and throttle read 0, the handbrake stays

    eng::Ref<HoldButton> w;     // gas
    eng::Ref<HoldButton> s;     // brake
    eng::Ref<HoldButton> a;     // left
    eng::Ref<HoldButton> d;     // right
    eng::Ref<eng::SteeringWheel> steeringWheel;
    eng::Ref<HoldButton> stop;  // handbrake
    // Control schemes, as the settings save them (SaveData.CControls).
    static constexpr int32_t kButtons = 0, kSteeringWheel = 1, kTilt = 2;
    int32_t carController = kButtons;
    // The player's settings, taken when the level starts and when they change.
    float tiltNeutral = 0;      // device x acceleration (g) that steers straight
    float tiltGain = 1;         // times the normal tilt steering
    bool autoAccelerate = false;  // the gas is held unless braking

    void takeSettings();

    void onStart() override;
    void onFrame() override;
};

}  // namespace lc
