// SDL events to UI pointers, keys, controller inputs and the accelerometer, fed as synthetic
// events (no window or device needed).
#include "engine/input/sdl_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/input/input.h"
#include "engine/input/pointer_ids.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/vehicle/steering_wheel.h"

using namespace eng;

namespace {

// One pointer event as a widget got it. The position is in drawable pixels with y up, not in the
// window units SDL sends.
struct Seen {
    std::string what;
    int id;
    Vec2 at;
};

// Asks for the whole press, so a finger put down and lifted on the widget leaves three entries in
// the order down, up, click. That is why tests look for "click" at the back after a release.
class Recorder : public Component, public PointerHandler {
public:
    std::vector<Seen> seen;
    unsigned pointerEvents() const override { return kPress; }
    void onPointerDown(const PointerEvent& e) override { seen.push_back({"down", e.pointerId, e.position}); }
    void onPointerUp(const PointerEvent& e) override { seen.push_back({"up", e.pointerId, e.position}); }
    void onPointerClick(const PointerEvent& e) override { seen.push_back({"click", e.pointerId, e.position}); }
};

// The position is a fraction of the window, 0 to 1, with y down. `touch` names the touch device; a
// test passes SDL_MOUSE_TOUCHID there to fake a touch that SDL made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Motion and button events keep their fields in different members of the SDL_Event union, so the
// type decides which one is filled. Positions are window points with y down, and the button is the
// left one.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// `repeat` marks the key downs that the system sends by itself while a key is held.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Takes -1 to 1 and scales it to SDL's 16-bit range: 0.5 gives 16383.5, rounded to 16384, and -1
// gives -32767. Values outside -1 to 1 would not fit.
SDL_Event axis(SDL_JoystickID pad, SDL_GameControllerAxis a, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(std::lround(value * 32767));
    return e;
}

// Whether the button went down or up is told by the event type alone; the `state` field is not
// filled in.
SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

// Allows for the rounding of window fractions that are scaled up to pixels in floats. A failure is
// reported at these lines, not at the caller's.
void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// A 1280x720 window with a drawable twice as large (a high-DPI screen), a gas button on the
// right (centred at reference pixels (1105, 175)) and a steering button on the left (centred at
// (175, 175)) of a 1280x720 reference canvas.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        input().reset();
        GameObject* c = world.createObject("Canvas");
        c->addComponent<Canvas>();
        c->addComponent<RectTransform>();
        gas = button("gas", c, {1, 0}, {-100, 100});
        left = button("left", c, {0, 0}, {100, 100});
        // Makes one window point two drawable pixels. A position left unscaled would miss the
        // buttons: gas is centred at (2210, 350) and reaches 150 pixels to each side, far from
        // (1105, 175).
        sdl.setWindowSize({1280, 720}, {2560, 1440});
    }
    void TearDown() override { input().reset(); }

    // The offset runs from the parent's anchor corner to the same corner of the widget. For gas
    // that puts the centre at 1280 - 100 - 75 = 1105 across and 100 + 75 = 175 up.
    Recorder* button(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos) {
        GameObject* o = world.createObject(name, parent);
        o->addComponent<RectTransform>()->anchorAt(anchor, pos, {150, 150});
        o->addComponent<Image>();
        return o->addComponent<Recorder>();
    }

    World world;
    EventSystem& events = world.addSystem<EventSystem>(world);
    SdlInput sdl{world};
    Recorder* gas = nullptr;
    Recorder* left = nullptr;
};

// The UI works in drawable pixels, so the second size given in SetUp has to reach the event
// system, not the window's.
TEST_F(SdlInputTest, TheUiScreenFollowsTheDrawableSize) { expectNear(events.screenSize(), {2560, 1440}); }

TEST_F(SdlInputTest, TwoFingersHoldTwoButtonsAtOnceWithTheirOwnIds) {
    // SDL: fractions of the window, y down.
    const float gasX = 1105.0f / 1280, gasY = 1 - 175.0f / 720;
    // 175 up from the bottom is 545 down from the top, and 545 / 720 is the same as 1 - 175 / 720,
    // about 0.757.
    const float leftX = 175.0f / 1280, leftY = 1 - 175.0f / 720;
    sdl.handle(finger(SDL_FINGERDOWN, 11, gasX, gasY));
    sdl.handle(finger(SDL_FINGERDOWN, 42, leftX, leftY));
    ASSERT_EQ(gas->seen.size(), 1u);
    ASSERT_EQ(left->seen.size(), 1u);
    EXPECT_EQ(sdl.pointersDown(), 2u);
    // The ids are read back from the widgets because SDL's finger ids, 11 and 42, are not the ones
    // the UI sees.
    const int gasId = gas->seen[0].id, leftId = left->seen[0].id;
    EXPECT_NE(gasId, leftId);
    EXPECT_GE(gasId, pointer_ids::kFirstTouch);
    // Flipped and scaled to drawable pixels.
    expectNear(gas->seen[0].at, {1105 * 2, 175 * 2});
    expectNear(left->seen[0].at, {175 * 2, 175 * 2});

    // Lifting the steering finger leaves the gas held.
    sdl.handle(finger(SDL_FINGERUP, 42, leftX, leftY));
    EXPECT_EQ(left->seen.back().what, "click");
    // Still just the press: the other finger's release must not show up here.
    EXPECT_EQ(gas->seen.size(), 1u);
    EXPECT_TRUE(events.isPointerDown(gasId));
    EXPECT_FALSE(events.isPointerDown(leftId));
    // A new finger takes a free id, never the one still holding gas.
    sdl.handle(finger(SDL_FINGERDOWN, 43, leftX, leftY));
    EXPECT_NE(left->seen.back().id, gasId);
    sdl.handle(finger(SDL_FINGERUP, 11, gasX, gasY));
    sdl.handle(finger(SDL_FINGERUP, 43, leftX, leftY));
    EXPECT_EQ(sdl.pointersDown(), 0u);
    EXPECT_EQ(gas->seen.back().what, "click");
}

TEST_F(SdlInputTest, TheMouseIsOnePointerFlippedAndScaled) {
    // Window points (y down) to drawable pixels (y up): (1105, 545) -> (2210, 350).
    sdl.handle(mouse(SDL_MOUSEBUTTONDOWN, 1105, 545));
    ASSERT_EQ(gas->seen.size(), 1u);
    EXPECT_EQ(gas->seen[0].id, pointer_ids::kMouse);
    expectNear(gas->seen[0].at, {2210, 350});
    // One window point is two drawable pixels, a move small enough for the release still to count
    // as a click.
    sdl.handle(mouse(SDL_MOUSEMOTION, 1106, 546));
    sdl.handle(mouse(SDL_MOUSEBUTTONUP, 1106, 546));
    EXPECT_EQ(gas->seen.back().what, "click");
    // Motion with no button down is no pointer.
    sdl.handle(mouse(SDL_MOUSEMOTION, 175, 545));
    EXPECT_FALSE(events.isPointerDown(pointer_ids::kMouse));
}

TEST_F(SdlInputTest, TouchesCopiedAsMouseOrMouseAsTouchAreDropped) {
    // Hints are global to SDL, not part of `sdl`, which is why they can be read back with
    // SDL_GetHint.
    SdlInput::applyHints();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
    // Should SDL still send copies, they carry these ids and press nothing.
    EXPECT_TRUE(sdl.handle(mouse(SDL_MOUSEBUTTONDOWN, 1105, 545, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(sdl.handle(mouse(SDL_MOUSEBUTTONUP, 1105, 545, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(sdl.handle(finger(SDL_FINGERDOWN, 1, 1105.0f / 1280, 1 - 175.0f / 720, SDL_MOUSE_TOUCHID)));
    EXPECT_TRUE(gas->seen.empty());
    // One real touch is one press and one click.
    sdl.handle(finger(SDL_FINGERDOWN, 5, 1105.0f / 1280, 1 - 175.0f / 720));
    sdl.handle(finger(SDL_FINGERUP, 5, 1105.0f / 1280, 1 - 175.0f / 720));
    // The down, the up and the click of one finger. A copy counted as well would make the list
    // longer.
    ASSERT_EQ(gas->seen.size(), 3u);
    EXPECT_EQ(gas->seen[2].what, "click");
}

TEST_F(SdlInputTest, KeysReachInputByNameWithoutRepeats) {
    std::vector<std::string> heard;
    input().subscribeKey([&](const std::string& k, bool down) { heard.push_back(k + (down ? "+" : "-")); });
    sdl.handle(key(SDL_KEYDOWN, SDLK_LEFT));
    sdl.handle(key(SDL_KEYDOWN, SDLK_LEFT, true));
    sdl.handle(key(SDL_KEYDOWN, SDLK_w));
    sdl.handle(key(SDL_KEYDOWN, SDLK_SPACE));
    sdl.handle(key(SDL_KEYDOWN, SDLK_AC_BACK));  // Android's back button
    sdl.handle(key(SDL_KEYUP, SDLK_LEFT));
    // Six events give five entries, as the repeated Left is dropped. Letters come out in upper
    // case, and the back button arrives as Escape, so whatever listens for Escape answers to both.
    EXPECT_EQ(heard, (std::vector<std::string>{"Left+", "W+", "Space+", "Escape+", "Left-"}));
    EXPECT_EQ(SdlInput::keyName(SDLK_ESCAPE), "Escape");
    EXPECT_EQ(SdlInput::keyName(SDLK_F11), "F11");
    EXPECT_EQ(SdlInput::keyName(SDLK_DOWN), "Down");
}

TEST_F(SdlInputTest, TriggersPressPastTheThresholdAndReleaseBelowTheLowerOne) {
    const SDL_JoystickID pad = 3;
    struct Step {
        float value;
        bool held;
    };
    // Between the two limits the trigger keeps the state it had: 0.3 counts as held after 0.5 but
    // as released after 0.2. Without that gap, a trigger resting near a single limit would flicker
    // between pressed and released.
    const Step steps[] = {{0.2f, false}, {0.34f, false}, {0.5f, true}, {0.3f, true}, {0.26f, true},
                          {0.2f, false}, {0.3f, false}, {1.0f, true}, {0.0f, false}};
    for (const Step& s : steps) {
        sdl.handle(axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, s.value));
        EXPECT_EQ(input().key("Pad righttrigger"), s.held) << "at " << s.value;
    }
    // The triggers are tracked apart: none of the steps above may have touched the left one.
    EXPECT_FALSE(input().key("Pad lefttrigger"));
    sdl.handle(axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.9f));
    EXPECT_TRUE(input().key("Pad lefttrigger"));
}

// Controllers share one set of key names, so the holders of a key have to be tracked per
// controller. Letting go on the first release would drop "Pad a" while the second player still
// presses it.
TEST_F(SdlInputTest, ButtonsOfTwoControllersHoldOneKeyUntilBothLetGo) {
    sdl.handle(padButton(1, SDL_CONTROLLER_BUTTON_A, true));
    sdl.handle(padButton(2, SDL_CONTROLLER_BUTTON_A, true));
    sdl.handle(padButton(1, SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_TRUE(input().key("Pad a"));
    sdl.handle(padButton(2, SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_FALSE(input().key("Pad a"));
    sdl.handle(padButton(1, SDL_CONTROLLER_BUTTON_START, true));
    EXPECT_TRUE(input().key("Pad start"));
}

TEST_F(SdlInputTest, AControllerUnpluggedLetsGoOfWhatItHeld) {
    sdl.handle(axis(9, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
    sdl.handle(padButton(9, SDL_CONTROLLER_BUTTON_Y, true));
    sdl.handle(padButton(8, SDL_CONTROLLER_BUTTON_Y, true));  // a second controller holds Y too
    EXPECT_EQ(sdl.controllerCount(), 1u);                     // only 9 spoke through an axis
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal, `which` is the same instance id that the controller's axis and button events
    // carry. An unplugged controller sends no releases, so without this clean-up its trigger would
    // stay held for good.
    gone.cdevice.which = 9;
    sdl.handle(gone);
    EXPECT_EQ(sdl.controllerCount(), 0u);
    EXPECT_FALSE(input().key("Pad righttrigger"));
    EXPECT_TRUE(input().key("Pad y"));  // still held by the other one
}

TEST(SdlInputStick, TheDeadZoneIsCutAndTheRestStretchedToFullLock) {
    struct Case {
        float raw, steer;
    };
    // The dead zone ends at 0.25 and the remaining 0.75 is stretched to 1: 0.625 gives (0.625 -
    // 0.25) / 0.75 = 0.5. The sign is kept, and steering starts from 0 at the edge instead of
    // jumping.
    const Case cases[] = {{0, 0}, {0.2f, 0}, {-0.25f, 0}, {0.625f, 0.5f}, {-0.625f, -0.5f}, {1, 1}, {-1, -1}};
    for (const Case& c : cases) EXPECT_NEAR(SdlInput::stickSteer(c.raw), c.steer, 1e-5f) << c.raw;
}

TEST_F(SdlInputTest, TheStickHoldsTheSteeringButtonKeysWhenNoWheelIsShown) {
    sdl.handle(axis(4, SDL_CONTROLLER_AXIS_LEFTX, -0.8f));
    // The stick takes effect in update(), not in handle(), so each change below needs both calls
    // before the keys are checked.
    sdl.update();
    EXPECT_TRUE(input().key("Pad stickleft"));
    EXPECT_FALSE(input().key("Pad stickright"));
    sdl.handle(axis(4, SDL_CONTROLLER_AXIS_LEFTX, 0.1f));  // inside the dead zone
    sdl.update();
    EXPECT_FALSE(input().key("Pad stickleft"));
    EXPECT_FALSE(input().key("Pad stickright"));
    sdl.handle(axis(4, SDL_CONTROLLER_AXIS_LEFTX, 0.9f));
    sdl.update();
    EXPECT_TRUE(input().key("Pad stickright"));
}

TEST_F(SdlInputTest, TheStickTurnsAnActiveSteeringWheelInstead) {
    GameObject* w = world.createObject("wheel", world.find("Canvas"));
    w->addComponent<RectTransform>()->anchorAt({0.5f, 0.5f}, {0, 0}, {200, 200});
    // An active wheel in the world is enough: it isn't handed to `sdl`, which has to find it by
    // itself.
    auto* wheel = w->addComponent<SteeringWheel>();
    sdl.handle(axis(4, SDL_CONTROLLER_AXIS_LEFTX, -1.0f));
    sdl.update();
    EXPECT_FLOAT_EQ(wheel->deviceSteer(), -1.0f);
    EXPECT_FALSE(input().key("Pad stickleft"));  // the buttons stay out of it
    sdl.handle(axis(4, SDL_CONTROLLER_AXIS_LEFTX, 0.625f));
    sdl.update();
    // 0.625 is sent as the whole number 20479, a little under the exact value, so the result is
    // just short of 0.5 and needs the wider tolerance.
    EXPECT_NEAR(wheel->deviceSteer(), 0.5f, 1e-3f);
    // Hidden, the wheel steers no more: the buttons take over.
    w->setActive(false);
    // No new axis event is sent. update() works from the last stick position, 0.625, and now finds
    // no active wheel to turn.
    sdl.update();
    EXPECT_TRUE(input().key("Pad stickright"));
}

TEST(SdlInputAccelerometer, SensorReadingsBecomeGravityInTheScreensAxes) {
    const float g = SDL_STANDARD_GRAVITY;
    struct Case {
        const char* what;
        float data[3];
        SDL_DisplayOrientation orientation;
        Vec3 want;
    };
    // A sensor at rest reports the push that holds it up, so gravity is the reading negated and
    // divided by g: {0, 0, g} becomes {0, 0, -1}. The device's axes are then turned to the
    // screen's. In landscape {0, g, 0} is gravity along the device's -y, which is the screen's
    // right, so it becomes {1, 0, 0}.
    const Case cases[] = {
        {"flat, face up", {0, 0, g}, SDL_ORIENTATION_PORTRAIT, {0, 0, -1}},
        {"upright portrait", {0, g, 0}, SDL_ORIENTATION_PORTRAIT, {0, -1, 0}},
        {"portrait, right edge down", {-g, 0, 0}, SDL_ORIENTATION_PORTRAIT, {1, 0, 0}},
        // Landscape with the portrait top to the left: the screen's right is the device's -y.
        {"landscape, right edge down", {0, g, 0}, SDL_ORIENTATION_LANDSCAPE, {1, 0, 0}},
        {"flipped landscape, right edge down", {0, -g, 0}, SDL_ORIENTATION_LANDSCAPE_FLIPPED, {1, 0, 0}},
        {"upside-down portrait, upright", {0, -g, 0}, SDL_ORIENTATION_PORTRAIT_FLIPPED, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 a = SdlInput::accelerationFromSensor(c.data, c.orientation);
        EXPECT_NEAR(a.x, c.want.x, 1e-5f) << c.what;
        EXPECT_NEAR(a.y, c.want.y, 1e-5f) << c.what;
        EXPECT_NEAR(a.z, c.want.z, 1e-5f) << c.what;
    }
}

TEST_F(SdlInputTest, WithoutAnAccelerometerTheTiltStaysAsSet) {
    // A value set by hand, as there is no sensor to supply one. The 5 in the event below must not
    // replace it.
    device().acceleration = {0.3f, 0, -1};
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = 0;
    e.sensor.data[0] = 5;
    EXPECT_TRUE(sdl.handle(e));
    EXPECT_FLOAT_EQ(device().acceleration.x, 0.3f);
    EXPECT_FALSE(sdl.hasAccelerometer());
    // The device state is shared by the whole process and the fixture resets just the input, so
    // the tilt is put back here.
    device().reset();
}

}  // namespace
