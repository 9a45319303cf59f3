// The speedometer's needle: where it points for a speed, held to the dial's ends whatever the
// speed or a bad dial setting; on a shipped truck it follows the speed the HUD shows, and on the
// garage's display trucks (no vehicle controller) it rests at zero.
#include <cmath>
#include <limits>

#include "engine/core/math.h"
#include "game/truck/speedometer_needle.h"
#include "truck_fixture.h"

namespace lc::testing {
namespace {

class SpeedometerNeedleTest : public TruckTest {};

// Where a needle object points, degrees about its local y (the dial's normal).
float pointing(const eng::Transform& pivot) {
    const eng::Vec3 turned = pivot.localRotation() * eng::Vec3(0, 0, 1);
    return std::atan2(turned.x, turned.z) * 180 / 3.14159265f;
}

TEST_F(SpeedometerNeedleTest, TheNeedlePointsAtTheSpeedAndStaysOnTheDial) {
    SpeedometerNeedle needle;  // 0..180 km/h over -135..135 degrees
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float fullScale, kmh, want;
    } cases[] = {
        {180, 0, -135},  {180, 90, 0},     {180, 180, 135}, {180, 60, -45},
        {180, 400, 135},  // past the end of the dial: pinned there
        {180, -5, -135},  // never below zero
        {180, nan, -135}, {180, inf, -135},
        {0, 50, -135},  // a dial with no range rests at zero
        {-10, 50, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fullScale) + " / " + std::to_string(c.kmh));
        needle.fullScale = c.fullScale;
        EXPECT_FLOAT_EQ(needle.angleFor(c.kmh), c.want);
    }
}

TEST_F(SpeedometerNeedleTest, OnAShippedTruckItFollowsTheShownSpeed) {
    ground();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("Truck" + std::to_string(i));
        eng::GameObject* t = truck(i, {i * 20.0f, i == 4 ? 2.0f : 1.0f, 0});
        ASSERT_NE(t, nullptr);
        auto* needle = t->getComponentInChildren<SpeedometerNeedle>();
        ASSERT_NE(needle, nullptr);
        run(3);
        EXPECT_NEAR(needle->angle(), needle->angleFor(0), 0.5f) << "standing";
    }
    CarInput::y() = 1;
    run(5);
    CarInput::y() = 0;
    for (auto* needle : world.findComponents<SpeedometerNeedle>()) {
        const auto* vc = needle->controller.get();
        ASSERT_NE(vc, nullptr) << "found among its parents";
        const float shown = vc->speed() * PlayerCar::kShownSpeedFactor;
        ASSERT_GT(shown, 30);
        EXPECT_NEAR(needle->angle(), needle->angleFor(shown), 0.01f);
        EXPECT_NEAR(pointing(needle->transform()), needle->angle(), 0.1f) << "the needle object is turned";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SpeedometerNeedleTest, TheGaragesTrucksShowTheNeedleAtRest) {
    // The display trucks copy the looks without the needle's component: the template's own
    // pose of the needle is what they show, and it is the rest, not half the dial.
    ASSERT_TRUE(world.loadSceneNow("D"));
    run(0.5f);
    const float rest = SpeedometerNeedle{}.angleFor(0);
    for (int i = 1; i <= 5; ++i) {
        eng::GameObject* pivot = world.find("Car" + std::to_string(i) + "/Model/Speedometer/NeedlePivot");
        ASSERT_NE(pivot, nullptr) << i;
        EXPECT_NEAR(pointing(pivot->transform()), rest, 0.1f) << i;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
