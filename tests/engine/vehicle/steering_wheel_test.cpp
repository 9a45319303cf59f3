#include "engine/vehicle/steering_wheel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/vehicle/vehicle_types.h"

namespace eng::vehicletest {
namespace {

// A 200 px wheel in the middle of a 1280 x 720 screen: its centre is at (640, 360).
class SteeringWheelTest : public ::testing::Test {
protected:
    SteeringWheelTest() {
        registerVehicleTypes();
        GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        wheelObj = world.createObject("SteeringWheel", canvas);
        wheelObj->addComponent<RectTransform>()->anchorAt({0.5f, 0.5f}, {0, 0}, {200, 200});
        wheelObj->addComponent<Image>();
        wheel = wheelObj->addComponent<SteeringWheel>();
    }
    // A point `r` px from the centre at `degrees` counter-clockwise from the right.
    static Vec2 around(float degrees, float r = 80) {
        return {640 + r * std::cos(degrees * math::kDeg2Rad), 360 + r * std::sin(degrees * math::kDeg2Rad)};
    }
    void frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.frame(0.02f);
    }
    // Degrees the wheel's own transform is turned clockwise on screen.
    float shownTurn() const {
        const Vec3 up = wheelObj->transform().localRotation() * math::kUp;
        return -std::atan2(-up.x, up.y) * math::kRad2Deg;
    }

    World world;
    EventSystem& events = world.addSystem<EventSystem>(world);
    GameObject* wheelObj = nullptr;
    SteeringWheel* wheel = nullptr;
};

TEST_F(SteeringWheelTest, DraggingAroundTheCentreTurnsItAndItClampsAtFullLock) {
    ASSERT_EQ(events.widgetCenter(*wheelObj), Vec2(640, 360));
    events.pointerDown(1, around(90));  // the top
    EXPECT_TRUE(wheel->held());
    events.pointerMove(1, around(45));  // a quarter of a half turn clockwise
    EXPECT_NEAR(wheel->angle(), 45, 1e-3f);
    EXPECT_NEAR(wheel->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(shownTurn(), 45, 1e-3f);
    events.pointerMove(1, around(-45, 30));  // the distance from the centre does not matter
    EXPECT_NEAR(wheel->angle(), 135, 1e-3f);
    events.pointerMove(1, around(-135));
    events.pointerMove(1, around(135));  // past full lock: held at it
    EXPECT_NEAR(wheel->angle(), 180, 1e-3f);
    EXPECT_NEAR(wheel->value(), 1, 1e-6f);
    events.pointerMove(1, around(-135));  // turning back answers at once
    EXPECT_NEAR(wheel->angle(), 90, 1e-3f);
    // Across the ±180° line of the pointer's angle the turn is still the short way.
    events.pointerMove(1, around(-170));
    events.pointerMove(1, around(170));
    EXPECT_NEAR(wheel->angle(), 90 + 35 + 20, 1e-3f);

    // Counter-clockwise is left, down to -1.
    for (float a = -170; a <= 360 + 200; a += 30) events.pointerMove(1, around(a));
    EXPECT_NEAR(wheel->value(), -1, 1e-6f);
    EXPECT_NEAR(std::fabs(shownTurn()), 180, 1e-2f);
    events.pointerMove(1, around(550 - 45));  // from where the loop left it, an eighth back clockwise
    EXPECT_NEAR(shownTurn(), -135, 1e-2f);
}

TEST_F(SteeringWheelTest, ItSpringsBackWhenReleasedAndStaysWhileHeld) {
    events.pointerDown(1, around(90));
    events.pointerMove(1, around(0));
    ASSERT_NEAR(wheel->angle(), 90, 1e-3f);
    frames(1);
    EXPECT_NEAR(wheel->angle(), 90, 1e-3f) << "held still, it stays";
    events.pointerUp(1, around(0));
    EXPECT_FALSE(wheel->held());
    frames(0.1f);  // 400 degrees a second
    EXPECT_NEAR(wheel->angle(), 50, 1e-2f);
    frames(0.2f);
    EXPECT_EQ(wheel->angle(), 0);
    EXPECT_EQ(wheel->value(), 0);
    EXPECT_NEAR(shownTurn(), 0, 1e-4f);

    // On real time: a paused game does not hold it turned.
    world.time().scale = 0.0001f;
    events.pointerDown(1, around(90));
    events.pointerMove(1, around(0));
    events.pointerUp(1, around(0));
    frames(0.3f);
    EXPECT_EQ(wheel->angle(), 0);
}

TEST_F(SteeringWheelTest, OnePointerHoldsItAtATime) {
    events.pointerDown(1, around(90));
    events.pointerDown(2, around(-90));
    events.pointerMove(2, around(0));
    EXPECT_EQ(wheel->angle(), 0) << "the second finger does not turn it";
    events.pointerUp(2, around(0));
    EXPECT_TRUE(wheel->held());
    events.pointerMove(1, around(60));
    EXPECT_NEAR(wheel->angle(), 30, 1e-3f);
}

TEST_F(SteeringWheelTest, HiddenItReadsZeroAndLetsGo) {
    events.pointerDown(1, around(90));
    events.pointerMove(1, around(0));
    ASSERT_NEAR(wheel->value(), 0.5f, 1e-4f);
    wheelObj->setActive(false);
    EXPECT_EQ(wheel->value(), 0);
    EXPECT_FALSE(wheel->held());
    wheelObj->setActive(true);
    EXPECT_EQ(wheel->value(), 0) << "shown again, it starts centred";
    // Under a hidden parent too.
    wheel->setDeviceSteer(0.5f);
    wheelObj->parent()->setActive(false);
    EXPECT_EQ(wheel->value(), 0);
}

TEST_F(SteeringWheelTest, ADeviceTurnsItWhileNoPointerHoldsIt) {
    wheel->setDeviceSteer(0.5f);
    EXPECT_NEAR(wheel->value(), 0.5f, 1e-6f) << "at once";
    frames(0.5f);
    EXPECT_NEAR(wheel->value(), 0.5f, 1e-6f) << "and it stays there";
    wheel->setDeviceSteer(-3);
    EXPECT_NEAR(wheel->value(), -1, 1e-6f);
    wheel->setDeviceSteer(std::nanf(""));
    EXPECT_EQ(wheel->deviceSteer(), 0);

    // A pointer takes precedence while it holds the wheel.
    wheel->setDeviceSteer(0.5f);
    events.pointerDown(1, around(90));
    events.pointerMove(1, around(80));
    wheel->setDeviceSteer(-1);
    frames(0.1f);
    EXPECT_NEAR(wheel->angle(), 100, 1e-3f);
    events.pointerUp(1, around(80));
    frames(0.02f);
    EXPECT_NEAR(wheel->value(), -1, 1e-6f) << "released, the device has it again";

    // Back to 0, it springs back as usual.
    wheel->setDeviceSteer(0);
    frames(0.1f);
    EXPECT_NEAR(wheel->angle(), -140, 1e-2f);
    frames(0.5f);
    EXPECT_EQ(wheel->angle(), 0);
}

}  // namespace
}  // namespace eng::vehicletest
