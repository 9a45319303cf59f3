// The shipped trucks standing in the level: the speed reads 0 and the brake pedal alone does
// not light the brake lights; rolling, or with the handbrake, it does.
#include <string>

#include "engine/vehicle/truck_controller.h"
#include "game/shell/save_data.h"
#include "game/truck/car_input.h"
#include "game/truck/player_car.h"
#include "game/ui/car_ui.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

class TruckInLevelTest : public LevelTest {};

TEST_F(TruckInLevelTest, AStandingTruckReadsZeroAndTheBrakeAloneLightsNothing) {
    for (int32_t truckIndex = 0; truckIndex < 5; ++truckIndex) {
        SCOPED_TRACE("Truck" + std::to_string(truckIndex));
        eng::prefs().deleteAll();
        SaveData::PlayerCCar(truckIndex);
        startLevel();
        PlayerCar* car = PlayerCar::playerCar();
        ASSERT_NE(car, nullptr);
        auto* vc = car->getComponent<eng::TruckController>();
        frames(300);  // settled
        EXPECT_EQ(vc->speed(), 0);
        EXPECT_EQ(hudText(CarUI::carUI()->textSpeed), "0 km/h");
        // The brake held at a standstill makes the truck back up (the vehicle package's
        // reverse); with the package's own input off it stands, brake held.
        vc->useDriverInput = false;
        press("brakeButton", 1);
        frames(120);
        EXPECT_EQ(CarInput::y(), -1);
        EXPECT_EQ(vc->speed(), 0);
        EXPECT_FALSE(car->stopLights->activeSelf()) << "brake held, standing still";
        release("brakeButton", 1);
        frames(30);
        vc->useDriverInput = true;
        press("handbrakeButton", 2);
        frames(30);
        EXPECT_TRUE(car->stopLights->activeSelf()) << "the handbrake lights them";
        release("handbrakeButton", 2);
        frames(30);
        EXPECT_FALSE(car->stopLights->activeSelf());
        // Rolling, the brake lights them, and once stopped they go out again.
        press("gasButton", 3);
        frames(120);
        release("gasButton", 3);
        press("brakeButton", 1);
        frames(5);
        EXPECT_GT(vc->speed(), 0);
        EXPECT_TRUE(car->stopLights->activeSelf()) << "braking while it rolls";
        release("brakeButton", 1);
        press("handbrakeButton", 2);
        frames(600);
        release("handbrakeButton", 2);
        frames(30);
        EXPECT_EQ(vc->speed(), 0) << "braked to a stop, it reads 0 again";
        EXPECT_FALSE(car->stopLights->activeSelf());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A level loaded while a key was held (or the input off) starts at rest: the values live in the
// scene's context, so nothing but the load clears them.
TEST_F(TruckInLevelTest, ASceneLoadClearsTheDriverValuesBeforeAnyFrame) {
    startLevel();
    press("gasButton", 1);
    press("rightButton", 2);
    press("handbrakeButton", 3);
    frames(60);
    ASSERT_GT(CarInput::y(), 0.5f);
    ASSERT_GT(CarInput::x(), 0.5f);
    CarInput::h() = 0.7f;
    CarInput::enableInput() = false;
    ASSERT_TRUE(world.loadSceneNow("F"));
    EXPECT_EQ(CarInput::x(), 0);
    EXPECT_EQ(CarInput::y(), 0);
    EXPECT_EQ(CarInput::h(), 0);
    EXPECT_TRUE(CarInput::enableInput());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
