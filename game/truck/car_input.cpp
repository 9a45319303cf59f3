/*
 * Binds the controls of the saved scheme when the level starts, then writes steering, throttle and
 * handbrake into the driver record of the scene's context on each frame. A frame takes its values
 * from one source, tried in this order: input switched off, the autopilot, the on-screen controls.
 * The settings are copied into members by takeSettings, so a frame does not go back to the saved
 * store; ControlSettings calls takeSettings again after a change.
 */
#include "game/truck/car_input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/inspector/type_builder.h"
#include "engine/vehicle/steering_wheel.h"
#include "game/base/scene_context.h"
#include "game/shell/save_data.h"
#include "game/truck/autopilot.h"
#include "game/truck/control_settings.h"
#include "game/truck/hold_button.h"
#include "game/truck/mobile_buttons.h"

namespace lc {

// The accessors look the context up on each call, so the returned reference belongs to the scene
// context that is current at that moment.
float& CarInput::x() { return SceneContext::current().driver.x; }
float& CarInput::y() { return SceneContext::current().driver.y; }
float& CarInput::h() { return SceneContext::current().driver.h; }
bool& CarInput::enableInput() { return SceneContext::current().driver.enableInput; }

namespace {

// Relies on the scheme numbers being consecutive, 0 to 2; a scheme added past kTilt must widen
// this test or onFrame will ignore it.
bool known(int32_t scheme) { return scheme >= CarInput::kButtons && scheme <= CarInput::kTilt; }

// The HoldButton of a control object; a missing one is reported once, at start.
eng::Ref<HoldButton> holdOf(const eng::Ref<eng::GameObject>& o, const char* field) {
    // An empty reference is handled like an object without the component: both give one log line
    // and a null result.
    HoldButton* b = o ? o->getComponent<HoldButton>() : nullptr;
    if (!b) eng::log::error("CarInput: MobileButtons.", field, " has no HoldButton; it reads as released");
    return b;
}

// A missing button reads as released.
float valueOf(const eng::Ref<HoldButton>& b) { return b ? b->input : 0.0f; }

}  // namespace

void CarInput::describe(eng::TypeBuilder<CarInput>& t) {
    t.staticProperty("x", [] { return x(); }, [](float v) { x() = v; });
    t.staticProperty("y", [] { return y(); }, [](float v) { y() = v; });
    t.staticProperty("h", [] { return h(); }, [](float v) { h() = v; });
    t.staticProperty("enableInput", [] { return enableInput(); }, [](bool v) { enableInput() = v; });
    t.field("w", &CarInput::w);
    t.field("s", &CarInput::s);
    t.field("a", &CarInput::a);
    t.field("d", &CarInput::d);
    t.field("steeringWheel", &CarInput::steeringWheel);
    t.field("stop", &CarInput::stop);
    t.field("carController", &CarInput::carController);
    t.field("tiltNeutral", &CarInput::tiltNeutral);
    t.field("tiltGain", &CarInput::tiltGain);
    t.field("autoAccelerate", &CarInput::autoAccelerate);
}

void CarInput::onStart() {
    carController = SaveData::CControls();
    MobileButtons* mb = MobileButtons::myMobileButtons();
    // An unknown scheme binds no buttons anyway, so only the known ones report the missing set.
    if (!mb && known(carController))
        eng::log::error("CarInput: no MobileButtons in the scene; the driving buttons read as released");
    if (mb) {
        switch (carController) {
        case kButtons:
            w = holdOf(mb->gasButton, "gasButton");
            s = holdOf(mb->brakeButton, "brakeButton");
            a = holdOf(mb->leftButton, "leftButton");
            d = holdOf(mb->rightButton, "rightButton");
            stop = holdOf(mb->handbrakeButton, "handbrakeButton");
            break;
        case kSteeringWheel:
            w = holdOf(mb->gasButton, "gasButton");
            s = holdOf(mb->brakeButton, "brakeButton");
            // The wheel object is switched on here, before its component is taken; the other two
            // schemes leave it as the scene has it.
            if (eng::GameObject* wheel = mb->steeringWheel.get()) {
                wheel->setActive(true);
                steeringWheel = wheel->getComponent<eng::SteeringWheel>();
            }
            if (!steeringWheel) eng::log::error("CarInput: MobileButtons.steeringWheel has no SteeringWheel; steering reads 0");
            stop = holdOf(mb->handbrakeButton, "handbrakeButton");
            // Steering comes from the wheel in this scheme, so the arrow buttons are hidden and
            // `a` and `d` stay unset.
            if (mb->leftButton) mb->leftButton->setActive(false);
            if (mb->rightButton) mb->rightButton->setActive(false);
            break;
        case kTilt:
            w = holdOf(mb->gasButton, "gasButton");
            s = holdOf(mb->brakeButton, "brakeButton");
            stop = holdOf(mb->handbrakeButton, "handbrakeButton");
            if (mb->leftButton) mb->leftButton->setActive(false);
            if (mb->rightButton) mb->rightButton->setActive(false);
            break;
        default:
            break;  // an unknown scheme takes nothing and writes nothing
        }
    }
    enableInput() = true;
    // The player's way of holding the device becomes level.
    if (ControlSettings::tiltAtLevelStart()) ControlSettings::CalibrateTilt();
    // Comes after the calibration so the copy holds the neutral just saved; with calibration off,
    // this call is what loads the settings.
    takeSettings();
}

void CarInput::takeSettings() {
    // Saved whole numbers become factors: a neutral of 250 is 0.25 g, a sensitivity of 150 is a
    // gain of 1.5.
    tiltNeutral = static_cast<float>(ControlSettings::tiltNeutral()) / 1000.0f;
    tiltGain = static_cast<float>(ControlSettings::tiltSensitivity()) / 100.0f;
    autoAccelerate = ControlSettings::autoAccelerate();
}

void CarInput::onFrame() {
    if (!enableInput()) {
        // The handbrake is not touched, so it keeps the last value written: a truck held at 1
        // stays held.
        x() = 0;
        y() = 0;
        return;
    }
    if (const Autopilot* ap = Autopilot::driver()) {
        x() = ap->x;
        y() = ap->y;
        h() = ap->h;
        return;
    }
    // An unknown scheme leaves all three values as they were instead of zeroing them.
    if (!known(carController)) return;
    // With automatic acceleration the gas is held for the player; the brake takes over while pressed.
    const float throttle = autoAccelerate ? (valueOf(s) > 0 ? -valueOf(s) : 1.0f)
                                          : std::clamp(valueOf(w) - valueOf(s), -1.0f, 1.0f);
    const float handbrake = std::clamp(valueOf(stop), 0.0f, 1.0f);
    switch (carController) {
    case kButtons: x() = std::clamp(valueOf(d) - valueOf(a), -1.0f, 1.0f); break;
    case kSteeringWheel: x() = std::clamp(steeringWheel ? steeringWheel->value() : 0.0f, -1.0f, 1.0f); break;
    // At gain 1, a tilt of 0.5 g from neutral gives full steering. With neutral 0.1 and a reading
    // of 0.35, x is 2 * 1 * 0.25 = 0.5.
    case kTilt: x() = std::clamp(2 * tiltGain * (eng::device().acceleration.x - tiltNeutral), -1.0f, 1.0f); break;
    }
    y() = throttle;
    h() = handbrake;
}

}  // namespace lc
