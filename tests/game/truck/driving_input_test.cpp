// The on-screen driving controls of the game's "DrivingControls" template: the button ramps,
// the three control schemes, the input switch and the values the truck's controller takes.
#include "engine/ui/event_system.h"
#include "engine/vehicle/steering_wheel.h"
#include "game/shell/save_data.h"
#include "game/truck/hold_button.h"
#include "game/truck/mobile_buttons.h"
#include "truck_fixture.h"

namespace lc::testing {
namespace {

using eng::GameObject;

// Drives the on-screen controls with pointer events instead of setting button values, so a press
// travels through the event system into a HoldButton, from there into the CarInput values, and in
// the last test on to the truck's controller. Widgets are looked up by object name on each call,
// which means a test should have one set of controls in the world at a time.
class DrivingInputTest : public TruckTest {
protected:
    // The driving canvas under the saved control scheme, started.
    GameObject* controls(int scheme) {
        // The scheme has to be saved before the canvas is created, because the start steps in the
        // frame below apply it. When this returns, the widgets are already shown or hidden to
        // match.
        SaveData::CControls(scheme);
        eng::PrefabRef p = world.prefab("DrivingControls");
        EXPECT_TRUE(p);
        GameObject* c = world.instantiate(*p);
        world.frame(0.02f);  // start steps
        return c;
    }
    GameObject* find(const std::string& name) {
        // The lookup must reach inactive objects too, since tests ask for the steering wheel and
        // the touch pad while these are hidden.
        GameObject* o = world.find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    HoldButton* button(const std::string& name) { return find(name)->getComponent<HoldButton>(); }
    eng::EventSystem& events() { return *world.system<eng::EventSystem>(); }
    // The finger number is the identity of the touch. A button lets go only for the finger that
    // pressed it, so pass the same number to release().
    void press(int finger, const std::string& name) { events().pointerDown(finger, events().widgetCenter(*find(name))); }
    void release(int finger, const std::string& name) { events().pointerUp(finger, events().widgetCenter(*find(name))); }
};

TEST_F(DrivingInputTest, TemplateLaysTheControlsOutForALandscapePhone) {
    controls(0);
    MobileButtons* mb = MobileButtons::myMobileButtons();
    ASSERT_NE(mb, nullptr);
    // Each reference is compared with the object of that name, so two slots swapped in the
    // template fail here even though neither is null.
    EXPECT_EQ(mb->gasButton.get(), find("gasButton"));
    EXPECT_EQ(mb->brakeButton.get(), find("brakeButton"));
    EXPECT_EQ(mb->leftButton.get(), find("leftButton"));
    EXPECT_EQ(mb->rightButton.get(), find("rightButton"));
    EXPECT_EQ(mb->handbrakeButton.get(), find("handbrakeButton"));
    EXPECT_EQ(mb->steeringWheel.get(), find("steeringWheel"));
    EXPECT_EQ(mb->touchPad.get(), find("touchPad"));
    EXPECT_FALSE(mb->steeringWheel->activeSelf()) << "the wheel starts hidden";
    EXPECT_FALSE(mb->touchPad->activeSelf()) << "the chase view starts without the touch pad";
    ASSERT_NE(mb->steeringWheel->getComponent<eng::SteeringWheel>(), nullptr);

    const eng::Vec2 screen = events().screenSize();
    for (const char* name : {"gasButton", "brakeButton", "leftButton", "rightButton", "handbrakeButton"}) {
        EXPECT_EQ(events().checkTouchable(*find(name)), "") << name;
        EXPECT_NE(button(name), nullptr) << name;
    }
    auto center = [&](const char* name) { return events().widgetCenter(*find(name)); };
    EXPECT_GT(center("gasButton").x, screen.x / 2);
    EXPECT_GT(center("brakeButton").x, screen.x / 2);
    EXPECT_LT(center("leftButton").x, screen.x / 2);
    EXPECT_LT(center("rightButton").x, screen.x / 2);
    EXPECT_LT(center("leftButton").x, center("rightButton").x);
    EXPECT_GT(center("gasButton").x, center("brakeButton").x);
    // Screen y grows upward, so the higher button has the larger y.
    EXPECT_GT(center("handbrakeButton").y, center("gasButton").y) << "handbrake above gas";
    EXPECT_NEAR(center("handbrakeButton").x, center("gasButton").x, 1);
    // The flag picks out the buttons that take the level's rate at start; the gas button goes
    // without it and keeps its own.
    EXPECT_TRUE(button("leftButton")->lrBtn);
    EXPECT_TRUE(button("rightButton")->lrBtn);
    EXPECT_FALSE(button("gasButton")->lrBtn);
}

// Default rate 5: full in 0.2 s, empty again in a third of that; left/right at the level's rate.
TEST_F(DrivingInputTest, ButtonsRampWhileHeldAndFallThreeTimesFaster) {
    GameManager* gm = levelSettings();
    gm->lrBtnSensitivity = 2.5f;  // read by the left and right buttons when they start
    controls(0);
    HoldButton* gas = button("gasButton");
    HoldButton* left = button("leftButton");
    EXPECT_FLOAT_EQ(gas->sensitivity, 5);
    EXPECT_FLOAT_EQ(left->sensitivity, 2.5f);

    press(1, "gasButton");
    press(2, "leftButton");
    EXPECT_TRUE(gas->pressing);
    // Input grows by rate times time: the gas reaches 5 * 0.1 = 0.5 and the left button 2.5 * 0.1
    // = 0.25.
    run(0.1f);
    EXPECT_NEAR(gas->input, 0.5f, 1e-4f);
    EXPECT_NEAR(left->input, 0.25f, 1e-4f);
    run(0.1f);
    EXPECT_NEAR(gas->input, 1, 1e-4f);
    EXPECT_NEAR(left->input, 0.5f, 1e-4f);
    // After 0.4 s in all, the gas would be at 2 without its upper limit, while the left button
    // only now arrives at 2.5 * 0.4 = 1.
    run(0.2f);
    EXPECT_FLOAT_EQ(gas->input, 1) << "held on, it stays at 1";
    EXPECT_NEAR(left->input, 1, 1e-4f);

    release(1, "gasButton");
    release(2, "leftButton");
    EXPECT_FALSE(gas->pressing);
    // Falling runs at three times the rate: the gas loses 15 * 0.04 = 0.6 and the left button 7.5
    // * 0.04 = 0.3, both starting from 1.
    run(0.04f);
    EXPECT_NEAR(gas->input, 0.4f, 1e-4f);
    EXPECT_NEAR(left->input, 0.7f, 1e-4f);
    run(0.04f);
    EXPECT_FLOAT_EQ(gas->input, 0) << "never below 0";
}

TEST_F(DrivingInputTest, LeftRightButtonsWithoutLevelSettingsKeepTheirRate) {
    controls(0);  // no GameManager in the scene
    EXPECT_FLOAT_EQ(button("leftButton")->sensitivity, 5);
    // Falling back to the default rate is not silent: the absent level settings must leave a
    // warning.
    EXPECT_FALSE(warnings.empty());
}

TEST_F(DrivingInputTest, OnlyTheTouchThatPressedReleasesAndHidingReleases) {
    controls(0);
    HoldButton* gas = button("gasButton");
    press(1, "gasButton");
    press(2, "brakeButton");
    // Finger 2 lifts while finger 1 is still down, so the gas must stay pressed.
    release(2, "brakeButton");
    EXPECT_TRUE(gas->pressing);
    EXPECT_FALSE(button("brakeButton")->pressing);
    release(1, "gasButton");
    EXPECT_FALSE(gas->pressing);

    press(3, "gasButton");
    // Finger 3 is never lifted, so only the hiding itself can end the press.
    find("gasButton")->setActive(false);  // the driving panel hides while the level pauses
    EXPECT_FALSE(gas->pressing) << "a hidden button cannot hear its touch lifted";
}

TEST_F(DrivingInputTest, ButtonSchemeMixesGasBrakeLeftRightAndHandbrake) {
    levelSettings();
    controls(0);
    struct Case {
        std::vector<std::string> held;
        float x, y, h;
    };
    // The rows amount to x = right minus left, y = gas minus brake and h = handbrake alone. All
    // rows share one canvas, and the last one, with nothing held, would show a value left over
    // from the rows before.
    const Case cases[] = {
        {{"gasButton"}, 0, 1, 0},
        {{"brakeButton"}, 0, -1, 0},
        {{"gasButton", "brakeButton"}, 0, 0, 0},  // both ramp to 1 and cancel
        {{"rightButton"}, 1, 0, 0},
        {{"leftButton"}, -1, 0, 0},
        {{"leftButton", "rightButton"}, 0, 0, 0},
        {{"handbrakeButton", "gasButton"}, 0, 1, 1},
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int finger = 1;
        for (const auto& b : c.held) press(finger++, b);
        // One second outlasts the slowest ramp, left and right at rate 1.5, which needs about 0.67
        // s.
        run(1);
        EXPECT_NEAR(CarInput::x(), c.x, 1e-4f) << c.held.size();
        EXPECT_NEAR(CarInput::y(), c.y, 1e-4f);
        EXPECT_NEAR(CarInput::h(), c.h, 1e-4f);
        // Counting starts at 1 again so that each button is released by the finger that pressed
        // it.
        finger = 1;
        for (const auto& b : c.held) release(finger++, b);
        run(1);  // everything back to 0
    }
    EXPECT_TRUE(find("leftButton")->activeSelf());
    EXPECT_FALSE(find("steeringWheel")->activeSelf()) << "scheme 0 shows and hides nothing";
}

TEST_F(DrivingInputTest, SteeringAtTheSlowerLeftRightRate) {
    levelSettings();  // lrBtnSensitivity 1.5
    controls(0);
    press(1, "rightButton");
    // 1.5 * 0.2 = 0.3. A frame of 0.02 s is worth 0.03 at this rate, which is why the tolerance is
    // just above that.
    run(0.2f);
    EXPECT_NEAR(CarInput::x(), 0.3f, 0.031f) << "one frame behind at most";
    // 0.8 s in all would give 1.2, so the value sits at its limit and a frame of lag no longer
    // shows, which allows the tight tolerance.
    run(0.6f);
    EXPECT_NEAR(CarInput::x(), 1, 1e-4f);
}

TEST_F(DrivingInputTest, WheelSchemeShowsTheWheelAndSteersWithIt) {
    controls(1);
    GameObject* wheel = find("steeringWheel");
    EXPECT_TRUE(wheel->activeSelf());
    EXPECT_FALSE(find("leftButton")->activeSelf());
    EXPECT_FALSE(find("rightButton")->activeSelf());
    auto* sw = wheel->getComponent<eng::SteeringWheel>();
    // Dragged round by a finger: from the right of the centre, down (clockwise).
    const eng::Vec2 c = events().widgetCenter(*wheel);
    events().pointerDown(1, c + eng::Vec2(100, 0));
    events().pointerMove(1, c + eng::Vec2(80, -40));
    // The two moves add up to a quarter turn. The finger stays down afterwards, so the wheel is
    // still held while the input is read.
    events().pointerMove(1, c + eng::Vec2(0, -100));
    EXPECT_GT(sw->value(), 0.3f);
    run(0.04f);
    // Compared with the wheel's own value, so the check does not depend on how far the wheel turns
    // for full lock.
    EXPECT_NEAR(CarInput::x(), sw->value(), 1e-4f);
    press(2, "gasButton");
    run(0.3f);
    EXPECT_NEAR(CarInput::y(), 1, 1e-4f) << "gas still works";
}

TEST_F(DrivingInputTest, TiltSchemeSteersWithTwiceTheAccelerometer) {
    controls(2);
    EXPECT_FALSE(find("leftButton")->activeSelf());
    EXPECT_FALSE(find("rightButton")->activeSelf());
    EXPECT_FALSE(find("steeringWheel")->activeSelf());
    // Tilt is doubled and then limited to -1..1: 0.25 gives 0.5, while 0.8 would give 1.6 and
    // stops at 1. The step from 1 to -1 must be complete within 0.04 s, so steering by tilt has no
    // ramp like the buttons have.
    for (auto [tilt, x] : {std::pair{0.25f, 0.5f}, {0.5f, 1.0f}, {0.8f, 1.0f}, {-0.6f, -1.0f}, {0.0f, 0.0f}}) {
        eng::device().acceleration.x = tilt;
        run(0.04f);
        EXPECT_NEAR(CarInput::x(), x, 1e-5f) << tilt;
    }
    press(1, "brakeButton");
    press(2, "handbrakeButton");
    run(0.3f);
    EXPECT_NEAR(CarInput::y(), -1, 1e-4f);
    EXPECT_NEAR(CarInput::h(), 1, 1e-4f);
}

TEST_F(DrivingInputTest, UnknownSchemeLeavesTheValuesUntouched) {
    for (int scheme : {3, -1}) {
        SCOPED_TRACE(scheme);
        // Values that neither a released nor a fully pressed button would give, so any write by
        // CarInput during the run shows up.
        CarInput::x() = 0.3f;
        CarInput::y() = 0.4f;
        CarInput::h() = 0.5f;
        GameObject* c = controls(scheme);
        press(1, "gasButton");
        press(2, "rightButton");
        run(0.5f);
        EXPECT_FLOAT_EQ(CarInput::x(), 0.3f);
        EXPECT_FLOAT_EQ(CarInput::y(), 0.4f);
        EXPECT_FLOAT_EQ(CarInput::h(), 0.5f);
        EXPECT_TRUE(find("leftButton")->activeSelf());
        release(1, "gasButton");
        release(2, "rightButton");
        // The old canvas has to be gone before the next scheme's canvas appears, or a lookup by
        // name could find the old buttons.
        world.destroy(c);
        world.frame(0.02f);
    }
}

TEST_F(DrivingInputTest, InputSwitchedOffZeroesSteeringAndThrottleButKeepsTheHandbrake) {
    controls(0);
    press(1, "gasButton");
    press(2, "rightButton");
    press(3, "handbrakeButton");
    run(1);
    ASSERT_NEAR(CarInput::h(), 1, 1e-4f);
    // Gas and right are still held when the switch goes off, so the zeros below come from the
    // switch and not from released buttons.
    CarInput::enableInput() = false;
    // Lifted only after the switch is off: h staying at 1 shows that it is no longer updated,
    // rather than still being pressed.
    release(3, "handbrakeButton");
    run(0.5f);
    EXPECT_EQ(CarInput::x(), 0);
    EXPECT_EQ(CarInput::y(), 0);
    EXPECT_NEAR(CarInput::h(), 1, 1e-4f) << "the handbrake keeps the value it had";
    controls(0);  // a new driving canvas switches the input on again when it starts
    EXPECT_TRUE(CarInput::enableInput());
}

TEST_F(DrivingInputTest, AControlWithoutAHoldButtonReadsAsReleased) {
    GameObject* canvas = controls(0);
    button("gasButton")->input = 0;
    // A canvas whose gas object carries no HoldButton.
    GameObject* odd = world.createObject("Odd controls");
    auto* mb = odd->addComponent<MobileButtons>();
    // This object stands in the gas slot under another name, so the error checked below must name
    // the slot and not the object. The other four slots borrow working buttons from the first
    // canvas.
    mb->gasButton = world.createObject("plain object", odd);
    mb->brakeButton = find("brakeButton");
    mb->leftButton = find("leftButton");
    mb->rightButton = find("rightButton");
    mb->handbrakeButton = find("handbrakeButton");
    // The CarInput values are shared, so the first canvas must stop writing them; otherwise its
    // intact gas and brake could hide what the new component does.
    world.destroy(canvas->getComponent<CarInput>());
    odd->addComponent<CarInput>();
    // Cleared just before the frame in which the new component starts, so the count covers that
    // frame alone.
    errors.clear();
    world.frame(0.02f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("gasButton"), std::string::npos) << errors[0];
    press(1, "brakeButton");
    run(0.5f);
    // The gas without a HoldButton counts as 0, so y = 0 - 1.
    EXPECT_NEAR(CarInput::y(), -1, 1e-4f) << "the brake still works";
}

// The truck's controller takes throttle = y, brake = -y clamped to 0..1, steering = x, handbrake = h.
TEST_F(DrivingInputTest, TheTrucksControllerTakesTheDriverValues) {
    levelSettings();
    ground();
    GameObject* t = truck(0);
    auto* vc = t->getComponent<eng::TruckController>();
    controls(0);
    struct Case {
        std::vector<std::string> held;
        float throttle, brake, steer, handbrake;
    };
    // Braking alone gives y = -1, which the controller takes as throttle -1 and brake 1 together.
    // With both pedals held y is 0, so the brake reads 0 although its button is down.
    const Case cases[] = {
        {{"gasButton"}, 1, 0, 0, 0},
        {{"brakeButton"}, -1, 1, 0, 0},
        {{"gasButton", "brakeButton"}, 0, 0, 0, 0},
        {{"rightButton", "handbrakeButton"}, 0, 0, 1, 1},
        {{"leftButton"}, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        int finger = 1;
        for (const auto& b : c.held) press(finger++, b);
        run(1);
        // The messages use held[0], so each row of this table needs at least one button; a row
        // with nothing held, as in the scheme test above, would read past the end of an empty
        // list.
        EXPECT_NEAR(vc->throttleInput(), c.throttle, 1e-4f) << c.held[0];
        EXPECT_NEAR(vc->brakeInput(), c.brake, 1e-4f) << c.held[0];
        EXPECT_NEAR(vc->steerInput(), c.steer, 1e-4f) << c.held[0];
        EXPECT_NEAR(vc->handbrakeInput(), c.handbrake, 1e-4f) << c.held[0];
        finger = 1;
        for (const auto& b : c.held) release(finger++, b);
        // Lets the ramps fall back to 0 so that the next row starts from rest.
        run(1);
    }
}

}  // namespace
}  // namespace lc::testing
