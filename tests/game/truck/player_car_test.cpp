// The player truck's own rules on a small truck built in code (no wheels: it does not drive,
// but its body, controller and anchors are real), and on the game's truck templates.
#include <memory>

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/cameras/camera_switcher.h"
#include "game/missions/cargo_item.h"
#include "game/truck/wheel_mirror.h"
#include "game/ui/car_ui.h"
#include "game/ui/gui_manager.h"
#include "truck_fixture.h"

namespace lc::testing {
namespace {

using eng::GameObject;
using eng::Vec3;

constexpr float kKmh = 3.6f;

// Tests get a truck from bareTruck, reach its parts through carOf and bodyOf, and set velocities
// or inputs directly instead of driving. gtest builds a new fixture for each test, so the world,
// the registered prefab and the logged errors start afresh, while class-wide values such as the
// mission slot and CarInput live outside it.
class PlayerCarTest : public TruckTest {
protected:
    // A floating truck body: no gravity, so a velocity set on it stays until something changes it.
    GameObject* bareTruck(const Vec3& at = {0, 5, 0}) {
        // The builder adds PlayerCar first and fills its anchor fields further down, all inside
        // this callback. Keep the assignments here: the creation test expects the cameras to hold
        // these anchors as soon as instantiate returns, with no frame run in between.
        auto prefab = std::make_shared<eng::Prefab>("BareTruck", [](GameObject& root, eng::World& w) {
            root.setTag("PlayerTruck");
            auto* body = root.addComponent<eng::RigidBody>();
            body->setMass(5000);
            body->setUseGravity(false);
            GameObject* hull = w.createObject("Body", &root);
            hull->setTag("TruckBody");
            hull->addComponent<eng::BoxCollider>()->setSize({2, 2, 6});
            root.addComponent<eng::TruckController>()->ignoredTag = "Cargo";  // as the truck templates set it
            auto* car = root.addComponent<PlayerCar>();
            // Makes a child of the truck at a local offset from its root. Models start active and
            // lights start off, so a test can see ShowCargo hide the bagage model and the first
            // switch-on light a lamp.
            auto anchor = [&](const char* name, Vec3 p, bool active = true) {
                GameObject* o = w.createObject(name, &root);
                o->transform().setLocalPosition(p);
                o->setActive(active);
                return o;
            };
            car->cargoSpawnPoint = &anchor("cargoSpawnPoint", {0, 1, -1})->transform();
            car->cargoCP = &anchor("cargoCP", {0, 1.5f, -1})->transform();
            car->rulCamPosition = &anchor("rulCamPosition", {-0.5f, 2, 2})->transform();
            car->bumperCamera = &anchor("bumperCamera", {0, 0.5f, 3})->transform();
            car->carUiTransform = &anchor("carUiTransform", {0, 3, 0})->transform();
            car->manModel = anchor("manModel", {-0.5f, 1.5f, 2});
            car->bagageModel = anchor("bagageModel", {0, 1, -1});
            car->frontLights = anchor("frontLights", {0, 1, 3}, false);
            car->backLights = anchor("backLights", {0, 1, -3}, false);
            car->stopLights = anchor("stopLights", {0, 1, -3}, false);
        });
        world.registerPrefab(prefab);
        return world.instantiate(*prefab, at, eng::Quat(1, 0, 0, 0));
    }
    PlayerCar* carOf(GameObject* o) { return o->getComponent<PlayerCar>(); }
    eng::RigidBody* bodyOf(GameObject* o) { return o->getComponent<eng::RigidBody>(); }

    // The level GUI and the truck HUD with its speed readout.
    eng::Text* hudSpeed() {
        // The text is assigned to CarUI before any frame runs. The returned pointer is owned by
        // the world, so it is good only as long as this scene's objects are.
        world.createObject("GUI")->addComponent<GuiManager>();
        GameObject* holder = world.createObject("CarUIHolder");
        GameObject* panel = world.createObject("CarUI", holder);
        GameObject* text = world.createObject("textSpeed", panel);
        auto* t = text->addComponent<eng::Text>();
        panel->addComponent<CarUI>()->textSpeed = t;
        return t;
    }
};

// The switcher has to exist before the truck does, because the anchors are handed over while the
// truck is being created; the checks run without a single frame.
TEST_F(PlayerCarTest, CreationTakesTheControllerAndBodyAndHandsTheCameraAnchors) {
    auto* cameras = world.createObject("Cameras")->addComponent<CameraSwitcher>();
    GameObject* t = bareTruck();
    PlayerCar* car = carOf(t);
    EXPECT_EQ(PlayerCar::vehicleController(), t->getComponent<eng::TruckController>());
    EXPECT_EQ(car->rigid.get(), bodyOf(t));
    EXPECT_EQ(cameras->rulCameraTransform.get(), car->rulCamPosition.get());
    EXPECT_EQ(cameras->bumperCameraTransform.get(), car->bumperCamera.get());
    // Without this, the camera checks above would also pass if both sides were null.
    ASSERT_NE(car->rulCamPosition.get(), nullptr);
}

// Loading the empty scene twice covers both states of the slot: nothing found yet, and a truck
// remembered from a scene that has since been replaced. A null answer must not stick, or the truck
// built afterwards would not be found.
TEST_F(PlayerCarTest, ClassWideSlotSearchesTheSceneWhenEmptyOrStale) {
    world.registerScene("Empty", [](eng::World&) {});
    ASSERT_TRUE(world.loadSceneNow("Empty"));
    EXPECT_EQ(PlayerCar::playerCar(), nullptr) << "no truck in the scene yet";
    EXPECT_EQ(PlayerCar::playerCarGo(), nullptr);
    GameObject* first = bareTruck();
    EXPECT_EQ(PlayerCar::playerCar(), carOf(first)) << "read again once a truck exists, it finds it";
    EXPECT_EQ(PlayerCar::playerCarGo(), first);

    // Loading the scene again destroys the first truck, so the pointer in first must not be
    // followed from here on.
    ASSERT_TRUE(world.loadSceneNow("Empty"));
    EXPECT_EQ(PlayerCar::playerCar(), nullptr) << "the earlier scene's truck is gone";
    GameObject* second = bareTruck();
    EXPECT_EQ(PlayerCar::playerCar(), carOf(second));
    EXPECT_EQ(PlayerCar::playerCarGo(), second);
}

// The load for level L is entry L mod (number of loads); each load's direct children are the items.
TEST_F(PlayerCarTest, ShowCargoLoadsTheLevelsLoadOnTheBed) {
    struct Case {
        int level;
        std::vector<std::string> loads;
        std::string expected;
        int items;
    };
    // Worked picks: 7 mod 3 is 1, 5 mod 3 is 2, and 4 mod 1 is 0. For -1 the C++ remainder by 3 is
    // -1, which has to be brought up to 2, the third entry, before it can index the list.
    const Case cases[] = {
        {0, {"CargoLoad0", "CargoLoad1", "CargoLoad2"}, "CargoLoad0", 9},
        {7, {"CargoLoad0", "CargoLoad1", "CargoLoad2"}, "CargoLoad1", 8},
        {5, {"CargoLoad0", "CargoLoad1", "CargoLoad2"}, "CargoLoad2", 8},
        {4, {"CargoBomb1"}, "CargoBomb1", 8},
        // A negative level number still picks an entry (the remainder is taken as positive).
        {-1, {"CargoLoad0", "CargoLoad1", "CargoLoad3"}, "CargoLoad3", 12},
    };
    world.registerScene("Level", [](eng::World&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Reloading drops the previous round's truck, load, settings and mission, so the
        // class-wide lookups can only meet the objects made in this round.
        ASSERT_TRUE(world.loadSceneNow("Level"));
        levelSettings(c.loads);
        // This is the level number that picks the load, not the running mission, which is
        // Mission::cMission(). The mission is made before ShowCargo because loading writes the
        // item counts into it.
        GameManager::cMission = c.level;
        Mission* mission = runningMission();
        GameObject* t = bareTruck();
        PlayerCar* car = carOf(t);
        EXPECT_TRUE(car->bagageModel->activeSelf());
        car->ShowCargo();

        // A hard stop, since the next line indexes the first item.
        ASSERT_EQ(car->cargoList.size(), static_cast<size_t>(c.items));
        GameObject* load = car->cargoList[0]->parent();
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->name(), c.expected);
        EXPECT_EQ(load->parent(), t) << "the load rides as a child of the truck";
        // The spawn point is at local (0, 1, -1) and the truck at (0, 5, 0), so the load's root
        // belongs at about (0, 6, -1) in the world.
        EXPECT_NEAR(glm::distance(load->transform().position(), car->cargoSpawnPoint->position()), 0, 1e-4f);
        for (size_t i = 0; i < car->cargoList.size(); ++i) {
            GameObject* item = car->cargoList[i].get();
            EXPECT_EQ(item, load->child(static_cast<int>(i))) << "items in child order";
            EXPECT_EQ(item->tag(), "Cargo");
            EXPECT_NE(item->name().find("cargo"), std::string::npos) << item->name();
            EXPECT_NE(item->getComponent<CargoItem>(), nullptr);
            EXPECT_NE(item->getComponent<eng::RigidBody>(), nullptr);
            EXPECT_NE(item->getComponent<eng::BoxCollider>(), nullptr);
        }
        EXPECT_EQ(mission->startCargoItemCount, c.items);
        EXPECT_EQ(mission->cargoItemCount, c.items);
        EXPECT_FALSE(car->bagageModel->activeSelf());
        EXPECT_TRUE(car->cargoDamage);
        EXPECT_EQ(bodyOf(t)->constraints(), eng::RigidBody::None) << "the truck is released after loading";
    }
    // Reading front() of an empty list is no problem here: gtest evaluates the message only when
    // the check fails.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The factor is read while loading, so it is set before ShowCargo. The at(0) call throws on an
// empty list, which fails the test instead of reading past the end.
TEST_F(PlayerCarTest, CargoScaleScalesTheLoad) {
    levelSettings();
    GameObject* t = bareTruck();
    carOf(t)->cargoScale = 0.5f;
    carOf(t)->ShowCargo();
    GameObject* load = carOf(t)->cargoList.at(0)->parent();
    EXPECT_NEAR(load->transform().localScale().x, 0.5f, 1e-5f);
    EXPECT_NEAR(load->transform().localScale().y, 0.5f, 1e-5f);
    EXPECT_NEAR(load->transform().localScale().z, 0.5f, 1e-5f);
}

// Two different refusals are told apart by their message: no settings holder at all, then a holder
// with an empty list. The empty list must be caught before the level's remainder is taken, because
// a remainder by zero is undefined.
TEST_F(PlayerCarTest, ShowCargoWithoutLoadsOrSettingsLoadsNothingAndSaysSo) {
    GameObject* t = bareTruck();
    carOf(t)->ShowCargo();  // no GameManager at all
    EXPECT_TRUE(carOf(t)->cargoList.empty());
    EXPECT_FALSE(carOf(t)->cargoDamage);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GameManager"), std::string::npos) << errors[0];

    levelSettings({});
    carOf(t)->ShowCargo();
    EXPECT_TRUE(carOf(t)->cargoList.empty());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("cargoPrefabList"), std::string::npos) << errors[1];
}

// Once detached, the item is no longer below the load, so switching off the load's root would not
// reach it. The check reads each item's own active flag, so HideCargo has to go through cargoList
// item by item.
TEST_F(PlayerCarTest, HideCargoRemovesEveryItemAlsoFallenOnes) {
    levelSettings();
    GameObject* t = bareTruck();
    PlayerCar* car = carOf(t);
    car->ShowCargo();
    GameObject* fallen = car->cargoList.at(2).get();
    fallen->setParent(nullptr);  // as the loss check detaches an item that fell off
    car->HideCargo();
    for (auto& item : car->cargoList) EXPECT_FALSE(item->activeSelf()) << item->name();
    EXPECT_TRUE(car->bagageModel->activeSelf());
    EXPECT_FALSE(car->cargoDamage);
    EXPECT_EQ(bodyOf(t)->constraints(), eng::RigidBody::None);
}

// Health runs 100 - 9 = 91, stays at 91 for the hit inside the cool-down, then 91 - 5 = 86.
// Rounding 9.99 instead of truncating it would give 90.
TEST_F(PlayerCarTest, HitsCoolDownForAQuarterSecondAndTruncate) {
    levelSettings();
    Mission* mission = runningMission();
    PlayerCar* car = carOf(bareTruck());
    car->ShowCargo();
    run(0.1f);
    car->SetCarDamage(9.99f);
    EXPECT_EQ(mission->cargoHealth, 91) << "9.99 m/s reaches the mission as 9";
    EXPECT_TRUE(car->getDamage);
    run(0.1f);
    car->SetCarDamage(5);  // 0.1 s after the first: dropped, not queued
    EXPECT_EQ(mission->cargoHealth, 91);
    run(0.2f);  // 0.3 s after the first
    EXPECT_FALSE(car->getDamage);
    car->SetCarDamage(5);
    EXPECT_EQ(mission->cargoHealth, 86);
}

// Converting a NaN or an out-of-range float to int is undefined in C++, so both must be dealt with
// before the cast. 3e9 lies above the largest 32-bit value, 2147483647.
TEST_F(PlayerCarTest, ImpactsBeyondTheIntegerRangeSaturateInsteadOfWrapping) {
    levelSettings();
    Mission* mission = runningMission();
    PlayerCar* car = carOf(bareTruck());
    car->ShowCargo();
    car->SetCarDamage(std::nanf(""));  // a broken contact report counts as no impact
    EXPECT_EQ(mission->cargoHealth, 100);
    // Longer than the quarter-second cool-down, so the next hit is judged by its size and not
    // dropped for coming too early.
    run(0.3f);
    car->SetCarDamage(3e9f);  // above the 32-bit range: the hardest hit, never a negative one
    EXPECT_LE(mission->cargoHealth, 0);
    EXPECT_TRUE(mission->doneMission) << "the cargo is destroyed";
}

// A hit counts only while cargoDamage is set, which ShowCargo does and HideCargo undoes. The wait
// in the middle lets the first hit's cool-down run out, so the last hit is refused for the removed
// cargo and not for its timing.
TEST_F(PlayerCarTest, HitsWithoutCargoChangeNothing) {
    levelSettings();
    Mission* mission = runningMission();
    PlayerCar* car = carOf(bareTruck());
    car->SetCarDamage(20);  // before the cargo is loaded
    EXPECT_EQ(mission->cargoHealth, 100);
    EXPECT_TRUE(car->getDamage) << "the cool-down starts all the same";
    run(0.3f);
    car->ShowCargo();
    car->HideCargo();
    car->SetCarDamage(20);  // after the cargo was removed
    EXPECT_EQ(mission->cargoHealth, 100);
}

// The hull is 6 long, so its front is 3 ahead of the centre. The crate's near face is at z = 5.5,
// a gap of 2.5 that 6.5 m/s closes in about 0.4 s; unhindered, the truck would end near z = 6.5.
TEST_F(PlayerCarTest, CollisionsOfTheTruckReachTheMissionExceptWithItsCargo) {
    levelSettings();
    Mission* mission = runningMission();
    GameObject* t = bareTruck({0, 5, 0});
    carOf(t)->ShowCargo();
    // Switching the items off leaves cargoDamage set, so hits on the truck still count.
    for (auto& item : carOf(t)->cargoList) item->setActive(false);  // keep the bed clear of contacts

    staticBox("Loose crate", {0, 5, 6}, {4, 4, 1})->setTag("Cargo");
    bodyOf(t)->setVelocity({0, 0, 6.5f});
    run(1);  // runs into a "Cargo" object: no hit
    EXPECT_EQ(mission->cargoHealth, 100);
    EXPECT_LT(t->transform().position().z, 3) << "it did meet the crate";

    // The wall's near face is at z = -9.5, so the hull's rear meets it with the centre at -6.5,
    // well inside the two seconds. The half in 6.5 keeps small speed losses from changing the
    // truncated 6.
    staticBox("Wall", {0, 5, -10}, {10, 6, 1});
    bodyOf(t)->setVelocity({0, 0, -6.5f});
    run(2);
    EXPECT_EQ(mission->cargoHealth, 100 - 6) << "the impact speed in whole m/s";
}

// The figure comes from the length of the velocity: 20.01 x 1.5 is about 30.015 and shows 30, and
// (3, 0, 4.001) has length 5.0008, giving 7.501 and showing 7.
TEST_F(PlayerCarTest, SpeedReportShowsOneAndAHalfTimesTheSpeedTruncated) {
    eng::Text* text = hudSpeed();
    GameObject* t = bareTruck();
    struct Case {
        Vec3 velocityKmh;
        const char* shown;
    };
    // A hair above each figure, so float rounding cannot tip it below the whole number.
    const Case cases[] = {
        {{0, 0, 20.01f}, "30 km/h"},
        {{0, 0, -20.01f}, "30 km/h"},  // backwards: the speed is never negative
        {{3, 0, 4.001f}, "7 km/h"},    // 5 km/h sideways and forwards: 7.5 -> 7
        {{0, 0, 0}, "0 km/h"},
    };
    run(0.02f);  // the start step reports at once
    EXPECT_EQ(text->text, "0 km/h");
    for (const Case& c : cases) {
        bodyOf(t)->setVelocity(c.velocityKmh / kKmh);
        // Eight frames of 0.02 s outlast one 0.15 s interval, so at least one report falls after
        // the new velocity was set.
        run(0.16f);  // the report repeats every 0.15 s
        EXPECT_EQ(text->text, c.shown);
    }
}

TEST_F(PlayerCarTest, BrakeLightsFollowTheBrakeWhileRollingAndTheHandbrake) {
    struct Case {
        const char* what;
        Vec3 velocity;
        float y, h;
        bool stop;
    };
    // A y of -1 is the brake, 1 the gas, and h of 1 the handbrake. The brake lights the lamps only
    // while the truck moves, in either direction, whereas the handbrake lights them even at a
    // standstill.
    const Case cases[] = {
        {"standing, handbrake pulled", {0, 0, 0}, 0, 1, true},
        {"standing, brake held", {0, 0, 0}, -1, 0, false},
        {"rolling forwards, brake held", {0, 0, 3}, -1, 0, true},
        {"rolling backwards, brake held", {0, 0, -3}, -1, 0, true},
        {"rolling, gas held", {0, 0, 3}, 1, 0, false},
        {"rolling, nothing held", {0, 0, 3}, 0, 0, false},
    };
    GameObject* t = bareTruck();
    PlayerCar* car = carOf(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Velocity and both inputs are set anew for each row, so nothing from the row before
        // decides the result.
        bodyOf(t)->setVelocity(c.velocity);
        CarInput::y() = c.y;
        CarInput::h() = c.h;
        // The controller does not override these: no CarInput component, and the source reads them.
        run(0.04f);
        EXPECT_EQ(car->stopLights->activeSelf(), c.stop);
        EXPECT_EQ(car->setStopLights, c.stop);
        // The speed value is never negative, so the reversing lights never come on.
        EXPECT_FALSE(car->backLights->activeSelf());
    }
}

// SetStopLights compares against the last wanted state, not against the lamp object. After an
// outside change it takes a switch to false and back to true to light the lamp again. ShowLights
// is a toggle: its first call lights the front lamps and its second puts them out.
TEST_F(PlayerCarTest, LightsSwitchOnlyWhenTheWantedStateChanges) {
    PlayerCar* car = carOf(bareTruck());
    car->SetStopLights(true);
    EXPECT_TRUE(car->stopLights->activeSelf());
    car->stopLights->setActive(false);  // someone else switched them off
    car->SetStopLights(true);           // the same wanted state: nothing is done
    EXPECT_FALSE(car->stopLights->activeSelf());
    car->SetStopLights(false);
    car->SetStopLights(true);
    EXPECT_TRUE(car->stopLights->activeSelf());

    EXPECT_FALSE(car->frontLights->activeSelf());
    car->ShowLights();
    EXPECT_TRUE(car->showLights);
    EXPECT_TRUE(car->frontLights->activeSelf());
    car->ShowLights();
    EXPECT_FALSE(car->frontLights->activeSelf());
}

TEST_F(PlayerCarTest, StopCarHoldsTheTruckForOneSecondOfRealTimeWhilePaused) {
    GameObject* t = bareTruck();
    eng::RigidBody* body = bodyOf(t);
    run(0.04f);
    // At this scale 0.9 s of real time is only 0.00009 s of game time, so a hold timed on the game
    // clock would not let go within this test.
    world.time().scale = 0.0001f;
    body->setVelocity({0, 0, 10});
    carOf(t)->StopCar();
    EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-5f) << "the first zeroing happens at once";
    const float frame = 1.0f / 60;
    for (int i = 0; i < 54; ++i) {  // 0.9 s of real time
        // Pushing the truck again before each frame shows that the hold zeroes the velocity frame
        // after frame, not just once at the start.
        body->setVelocity({0, 0, 10});
        world.frame(frame);
        ASSERT_NEAR(glm::length(body->velocity()), 0, 1e-5f) << "frame " << i;
    }
    // Twelve more frames bring the total to 1.1 s, past the end of the hold.
    run(0.2f, frame);
    body->setVelocity({0, 0, 10});
    world.frame(frame);
    EXPECT_NEAR(body->velocity().z, 10, 1e-4f) << "after one second it lets go";
}

TEST_F(PlayerCarTest, ToBaseWithoutARunningMissionOnlyHoldsTheTruck) {
    GameObject* t = bareTruck();
    Mission* ended = runningMission();
    // Clears only the class-wide slot; the mission object stays in the world, so its doneMission
    // can still be read below.
    Mission::setCMission(nullptr);  // the mission has ended (result panel on screen)
    bodyOf(t)->setVelocity({0, 0, 10});
    carOf(t)->ToBase();
    EXPECT_FALSE(ended->doneMission) << "nothing is ended twice";
    EXPECT_NEAR(glm::length(bodyOf(t)->velocity()), 0, 1e-5f);
}

// ToBase must do its work in the call itself: mission ended and its slot cleared, cargo removed,
// truck stopped and background shown are checked before another frame runs. Only the fade needs
// frames.
TEST_F(PlayerCarTest, ToBaseGivesUpTheRunningMissionAndShowsTheBackground) {
    GameObject* guiObject = world.createObject("GUI");
    auto* gui = guiObject->addComponent<GuiManager>();
    GameObject* bg = world.createObject("panelBg");
    // Starts hidden, so finding it active later proves that ToBase showed it.
    bg->setActive(false);
    gui->panelBg = bg;
    levelSettings();
    Mission* mission = runningMission();
    GameObject* t = bareTruck();
    carOf(t)->ShowCargo();
    run(0.04f);
    bodyOf(t)->setVelocity({0, 0, 10});

    carOf(t)->ToBase();
    EXPECT_TRUE(mission->doneMission);
    EXPECT_EQ(Mission::cMission(), nullptr);
    EXPECT_FALSE(carOf(t)->cargoDamage) << "the cargo is removed";
    EXPECT_NEAR(glm::length(bodyOf(t)->velocity()), 0, 1e-5f);
    EXPECT_TRUE(bg->activeSelf());
    run(0.3f);  // the panel fades in on real time
    // The test adds no CanvasGroup to the panel, so showing it has to provide one for the fade to
    // work on.
    EXPECT_NEAR(bg->getComponent<eng::CanvasGroup>()->alpha, 1, 1e-4f);
    EXPECT_TRUE(bg->activeSelf());
}

// The fraction is added to 1: 80 x 1.25 = 100 and 6000 x 1.25 = 7500.
TEST_F(PlayerCarTest, AddSpeedRaisesTopSpeedAndTorqueByTheFraction) {
    GameObject* t = bareTruck();
    auto* vc = t->getComponent<eng::TruckController>();
    vc->setMaxSpeed(80);
    vc->setEngineTorque(6000);
    carOf(t)->AddSpeed(0.25f);
    EXPECT_FLOAT_EQ(vc->maxSpeed(), 100);
    EXPECT_FLOAT_EQ(vc->engineTorque(), 7500);
}

// The carrier is turned 90 degrees so that the wheel's local and world rotations differ. The twin
// has no parent, so copying the local rotation by mistake would leave it facing the wrong way.
TEST_F(PlayerCarTest, WheelMirrorCopiesTheWorldRotationOfItsWheel) {
    GameObject* carrier = world.createObject("Carrier");
    carrier->transform().setEulerAngles({0, 90, 0});
    GameObject* wheel = world.createObject("Wheel", carrier);
    GameObject* twin = world.createObject("Twin");
    twin->addComponent<WheelMirror>()->wheelTransform = &wheel->transform();
    for (float spin : {30.0f, 75.0f, 200.0f}) {
        wheel->transform().setLocalEulerAngles({spin, 0, 0});
        world.frame(0.02f);
        const eng::Quat a = twin->transform().rotation(), b = wheel->transform().rotation();
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1 instead of the components one by one.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1, 1e-5f) << spin;
    }
    EXPECT_EQ(twin->getComponent<WheelMirror>()->goTransform.get(), &twin->transform());
}

}  // namespace
}  // namespace lc::testing
