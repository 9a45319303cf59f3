// The player's control settings: their ranges, tilt calibration and sensitivity, automatic
// acceleration and the steering rate, on the game's own driving controls.
#include "engine/input/device.h"
#include "engine/input/input_bindings.h"
#include "engine/ui/event_system.h"
#include "game/shell/save_data.h"
#include "game/truck/control_settings.h"
#include "game/truck/hold_button.h"
#include "truck_fixture.h"

namespace lc::testing {
namespace {

class ControlSettingsTest : public TruckTest {
protected:
    ~ControlSettingsTest() override {
        eng::device().acceleration = {0, 0, 0};
        ControlSettings::ResetControls();  // the saved bindings file outlives the test otherwise
    }
    eng::GameObject* controls(int scheme) {
        SaveData::CControls(scheme);
        eng::PrefabRef p = world.prefab("DrivingControls");
        EXPECT_TRUE(p);
        eng::GameObject* c = world.instantiate(*p);
        world.frame(0.02f);  // start steps
        return c;
    }
    eng::EventSystem& events() { return *world.system<eng::EventSystem>(); }
    void press(int finger, const std::string& name) {
        events().pointerDown(finger, events().widgetCenter(*world.find(name, true)));
    }
};

TEST_F(ControlSettingsTest, ValuesKeepToTheirRangesAndDefaults) {
    struct Case {
        const char* key;
        int32_t (*get)();
        void (*set)(int32_t);
        int32_t def, tooLow, lo, tooHigh, hi;
    } cases[] = {
        {"cSteerSensitivity", &ControlSettings::steerSensitivity, &ControlSettings::steerSensitivity, 100, 0, 25, 1000, 300},
        {"cStickDeadZone", &ControlSettings::stickDeadZone, &ControlSettings::stickDeadZone, 25, -5, 0, 100, 90},
        {"cTiltSensitivity", &ControlSettings::tiltSensitivity, &ControlSettings::tiltSensitivity, 100, 1, 25, 301, 300},
        {"cRenderScale", &ControlSettings::renderScale, &ControlSettings::renderScale, 100, 10, 50, 200, 100},
        {"cMinimapSize", &ControlSettings::minimapSize, &ControlSettings::minimapSize, 100, 0, 50, 400, 150},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.get(), c.def) << c.key;
        c.set(c.tooLow);
        EXPECT_EQ(c.get(), c.lo) << c.key;
        EXPECT_EQ(eng::prefs().getInt(c.key, -1), c.lo) << c.key << " saved as clamped";
        c.set(c.tooHigh);
        EXPECT_EQ(c.get(), c.hi) << c.key;
        // A store written by something else reads within the range too.
        eng::prefs().setInt(c.key, INT32_MIN);
        EXPECT_EQ(c.get(), c.lo) << c.key;
    }
    ControlSettings::ResetControls();
    for (const Case& c : cases) EXPECT_EQ(c.get(), c.def) << c.key << " after a reset";
    EXPECT_TRUE(ControlSettings::tiltAtLevelStart());
    EXPECT_FALSE(ControlSettings::autoAccelerate());
}

TEST_F(ControlSettingsTest, TiltTakesTheWayThePhoneIsHeldAtTheStartAsLevel) {
    eng::device().acceleration.x = 0.3f;  // held tilted to the right when the level starts
    controls(2);
    struct Case {
        float tilt, x;
    } held[] = {{0.3f, 0}, {0.55f, 0.5f}, {0.8f, 1}, {0.05f, -0.5f}, {-0.3f, -1}};
    for (const Case& c : held) {
        eng::device().acceleration.x = c.tilt;
        run(0.04f);
        EXPECT_NEAR(CarInput::x(), c.x, 1e-4f) << c.tilt;
    }
    // Twice as sensitive: half the tilt for the same steering.
    ControlSettings::tiltSensitivity(200);
    eng::device().acceleration.x = 0.425f;
    run(0.04f);
    EXPECT_NEAR(CarInput::x(), 0.5f, 1e-4f);
    // The calibration button: level is how it is held now.
    ControlSettings::CalibrateTilt();
    run(0.04f);
    EXPECT_NEAR(CarInput::x(), 0, 1e-4f);
    EXPECT_EQ(ControlSettings::tiltNeutral(), 425);
}

TEST_F(ControlSettingsTest, WithoutStartCalibrationTiltSteersFromFlat) {
    ControlSettings::tiltAtLevelStart(false);
    eng::device().acceleration.x = 0.3f;
    controls(2);
    run(0.04f);
    EXPECT_NEAR(CarInput::x(), 0.6f, 1e-4f);
}

TEST_F(ControlSettingsTest, AutomaticAccelerationHoldsTheGasUntilTheBrakeIsPressed) {
    ControlSettings::autoAccelerate(true);
    controls(0);
    run(0.1f);
    EXPECT_NEAR(CarInput::y(), 1, 1e-4f) << "no button pressed";
    press(1, "brakeButton");
    run(0.3f);
    EXPECT_NEAR(CarInput::y(), -1, 1e-4f) << "the brake brakes";
    ControlSettings::autoAccelerate(false);
    events().pointerUp(1, events().widgetCenter(*world.find("brakeButton", true)));
    run(0.5f);
    EXPECT_NEAR(CarInput::y(), 0, 1e-4f) << "off again: nothing pressed, no gas";
}

TEST_F(ControlSettingsTest, SteeringSensitivityScalesTheLeftRightRate) {
    ControlSettings::steerSensitivity(200);
    levelSettings();  // lrBtnSensitivity 1.5
    controls(0);
    auto* right = world.find("rightButton", true)->getComponent<HoldButton>();
    EXPECT_NEAR(right->sensitivity, 3.0f, 1e-4f);
    auto* gas = world.find("gasButton", true)->getComponent<HoldButton>();
    EXPECT_NEAR(gas->sensitivity, 5.0f, 1e-4f) << "the pedals keep their rate";
}

TEST_F(ControlSettingsTest, ARemappedKeyPressesItsButtonAndLeavesItsOldOne) {
    auto* b = world.system<eng::InputBindings>();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->loadContent());
    controls(0);
    // "Space" was the handbrake's; now it is the gas, and only the gas.
    ASSERT_TRUE(ControlSettings::Rebind("gasButton", "Space, I"));
    auto* gas = world.find("gasButton", true)->getComponent<HoldButton>();
    auto* handbrake = world.find("handbrakeButton", true)->getComponent<HoldButton>();
    b->onKey("Space", true);
    run(0.3f);
    EXPECT_TRUE(gas->pressing);
    EXPECT_FALSE(handbrake->pressing);
    b->onKey("Space", false);
    b->onKey("Up", true);
    run(0.1f);
    EXPECT_FALSE(gas->pressing) << "Up no longer drives";
    b->onKey("Up", false);
    // Errors change nothing.
    EXPECT_FALSE(ControlSettings::Rebind("noSuchButton", "K"));
    EXPECT_FALSE(ControlSettings::Rebind("gasButton", " , "));
    // Saved, and applied to a fresh table.
    ASSERT_FALSE(ControlSettings::bindingsFile().empty());
    b->loadContent();
    ControlSettings::applyBindings(world);
    b->onKey("I", true);
    run(0.1f);
    EXPECT_TRUE(gas->pressing);
    b->onKey("I", false);
    ControlSettings::ResetBindings();
    EXPECT_FALSE(std::filesystem::exists(ControlSettings::bindingsFile()));
    b->onKey("Up", true);
    run(0.1f);
    EXPECT_TRUE(gas->pressing) << "the default keys are back";
    b->onKey("Up", false);
}

TEST_F(ControlSettingsTest, BindingAKeyReplacesItsKindAndSwapsWithTheActionThatHadIt) {
    auto* b = world.system<eng::InputBindings>();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->loadContent());
    controls(0);
    // The keyboard keys of the gas go, its controller inputs stay.
    ASSERT_TRUE(ControlSettings::BindKey("gasButton", "I"));
    EXPECT_EQ(ControlSettings::KeysOf("gasButton"), "I\nRT, D-up");
    // "S" was the brake's: the brake takes the keys the gas had ("I") in its place.
    ASSERT_TRUE(ControlSettings::BindKey("gasButton", "S"));
    EXPECT_EQ(ControlSettings::KeysOf("gasButton"), "S\nRT, D-up");
    EXPECT_EQ(ControlSettings::KeysOf("brakeButton"), "Down, I\nLT, D-down");
    // A controller button replaces the controller's inputs only.
    ASSERT_TRUE(ControlSettings::BindKey("gasButton", "Pad a"));
    EXPECT_EQ(ControlSettings::KeysOf("gasButton"), "S\nPad A");
    EXPECT_EQ(ControlSettings::KeysOf("handbrakeButton"), "Space\nRB, RT, D-up") << "the handbrake took the gas's";
    // Refused: no such action, no key, Escape (the way back out of the panel).
    EXPECT_FALSE(ControlSettings::BindKey("noSuchButton", "K"));
    EXPECT_FALSE(ControlSettings::BindKey("gasButton", ""));
    EXPECT_FALSE(ControlSettings::BindKey("brakeButton", "Escape"));
    EXPECT_EQ(ControlSettings::KeysOf("brakeButton"), "Down, I\nLT, D-down");

    // What a fresh start makes of the saved file: the same table.
    auto* gas = world.find("gasButton", true)->getComponent<HoldButton>();
    auto* brake = world.find("brakeButton", true)->getComponent<HoldButton>();
    b->loadContent();
    ControlSettings::applyBindings(world);
    EXPECT_EQ(ControlSettings::KeysOf("gasButton"), "S\nPad A");
    EXPECT_EQ(ControlSettings::KeysOf("brakeButton"), "Down, I\nLT, D-down");
    b->onKey("I", true);
    run(0.1f);
    EXPECT_TRUE(brake->pressing);
    EXPECT_FALSE(gas->pressing);
    b->onKey("I", false);
}

}  // namespace
}  // namespace lc::testing
