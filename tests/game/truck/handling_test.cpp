// The shipped trucks and loads as a player meets them: careful driving keeps every load on,
// rough driving and crashes throw some of it off, traffic hits slow the truck, the engine
// sounds its revs, and a truck on its side is put back on the road.
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/transform.h"
#include "game/missions/truck_reset.h"
#include "tools/drivetest/proving_ground.h"
#include "truck_fixture.h"

namespace lc::testing {
namespace {

using drivetest::Manoeuvre;
using drivetest::ProvingGround;
using drivetest::RunResult;

// The level's loads, each once: entry index of its first appearance in the cargo list.
std::vector<std::pair<std::string, int>> levelLoads() {
    ProvingGround g;
    g.world.registerScene("Yard", [](eng::World&) {});
    EXPECT_TRUE(g.world.loadSceneNow("Yard"));
    GameManager* gm = g.levelSettings();
    std::vector<std::pair<std::string, int>> out;
    std::set<std::string> seen;
    if (!gm) return out;
    for (size_t i = 0; i < gm->cargoPrefabList.size(); ++i)
        if (gm->cargoPrefabList[i] && seen.insert(gm->cargoPrefabList[i]->name()).second)
            out.emplace_back(gm->cargoPrefabList[i]->name(), static_cast<int>(i));
    return out;
}

// Runs manoeuvre `m` with load entry `load` on each truck; how many items each lost.
std::vector<RunResult> onEveryTruck(Manoeuvre m, int load) {
    std::vector<RunResult> out;
    for (int t = 0; t < 5; ++t) {
        ProvingGround g;
        EXPECT_TRUE(g.setUp(t, load)) << "truck " << t;
        out.push_back(g.drive(m));
    }
    return out;
}

int trucksThatLost(const std::vector<RunResult>& runs) {
    int n = 0;
    for (const RunResult& r : runs) n += r.lost > 0 ? 1 : 0;
    return n;
}

class HandlingTest : public TruckTest {};

TEST_F(HandlingTest, CarefulDrivingKeepsEveryLoadOnEveryTruck) {
    const auto loads = levelLoads();
    ASSERT_GE(loads.size(), 5u) << "boxes, barrels, crates and explosive loads";
    for (const auto& [name, index] : loads) {
        const std::vector<RunResult> runs = onEveryTruck(Manoeuvre::Careful, index);
        for (size_t t = 0; t < runs.size(); ++t) {
            SCOPED_TRACE("Truck" + std::to_string(t) + " with " + name);
            EXPECT_LT(runs[t].peakG, 0.3f) << "the drive is careful";
            EXPECT_GT(runs[t].items, 5);
            EXPECT_EQ(runs[t].lost, 0);
            EXPECT_TRUE(runs[t].upright);
        }
    }
}

TEST_F(HandlingTest, RoughDrivingThrowsSomeOfTheLoadOff) {
    struct Case {
        Manoeuvre m;
        int load;  // entry of the level's cargo list
    };
    // Level 1's boxes in the slalom, the handbrake turn and the roll; in the crash, the mixed
    // load of level 7 (a damage level), whose top stands higher than the cab roof.
    for (const Case c : {Case{Manoeuvre::Slalom, 0}, Case{Manoeuvre::HandbrakeTurn, 0}, Case{Manoeuvre::Wall50, 6},
                         Case{Manoeuvre::Roll, 0}}) {
        SCOPED_TRACE(drivetest::manoeuvreName(c.m));
        const std::vector<RunResult> runs = onEveryTruck(c.m, c.load);
        EXPECT_GE(trucksThatLost(runs), 3) << "on at least three of the five trucks";
        if (c.m != Manoeuvre::Roll) {
            for (const RunResult& r : runs) EXPECT_LT(r.lost, r.items) << "but not the whole load";
        }
    }
}

TEST_F(HandlingTest, HitsCostHealthInProportionAndTrafficSlowsTheTruck) {
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE("Truck" + std::to_string(t));
        int lastHealth = 0;
        for (float kmh : {20.0f, 40.0f, 70.0f}) {
            ProvingGround g;
            ASSERT_TRUE(g.setUp(t, 1));
            const RunResult wall = g.hitAt(kmh, "");
            EXPECT_NEAR(wall.healthLost, kmh / 3.6f, 2.5f) << kmh << " km/h into a wall: a point per m/s";
            EXPECT_GT(wall.healthLost, lastHealth);
            lastHealth = wall.healthLost;
        }
        ProvingGround g;
        ASSERT_TRUE(g.setUp(t, 1));
        const RunResult car = g.hitAt(40, "CarSedan");
        EXPECT_NEAR(car.speedBefore, 40, 3);
        EXPECT_LT(car.speedAfter, 0.75f * car.speedBefore) << "a car stops or deflects the truck";
        EXPECT_GE(car.healthLost, 9);
    }
}

TEST_F(HandlingTest, AWallAt70CostsAStarOnADamageLevel) {
    // Level 2 is the first damage level: its load, full health; the crash, then the delivery.
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE("Truck" + std::to_string(t));
        ProvingGround g;
        ASSERT_TRUE(g.setUp(t, 1));
        g.hitAt(70, "");
        g.mission->SetMissionMoney();
        EXPECT_LE(g.mission->missionMoney, 2);
    }
}

TEST_F(HandlingTest, LightTrucksAreQuickAndHeavyOnesSlowAndTheLoadWeighs) {
    // Seconds from rest to 40 km/h at full throttle.
    auto timeTo40 = [](int t, bool loaded) {
        ProvingGround g;
        EXPECT_TRUE(g.setUp(t, 2));
        if (!loaded) g.car->HideCargo();
        g.run(0.5f);
        CarInput::y() = 1;
        int frames = 0;
        while (g.speed() < 40 && frames < 3000) g.frame(), ++frames;
        return frames * drivetest::kStep;
    };
    float previous = 0;
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE("Truck" + std::to_string(t));
        const float empty = timeTo40(t, false), loaded = timeTo40(t, true);
        EXPECT_GT(loaded, empty + 0.2f) << "the load makes it slower";
        EXPECT_GT(empty, previous) << "each truck is heavier to get going than the one before";
        previous = empty;
    }
}

TEST_F(HandlingTest, HardTurnsScrubSpeedAndTheBodyRolls) {
    ProvingGround g;
    ASSERT_TRUE(g.setUp(2, 0));
    g.runUpTo(70);
    const float before = g.speed();
    float roll = 0;
    CarInput::y() = 0.3f;  // a little gas, which would hold the speed on a straight road
    CarInput::x() = 1;
    for (int i = 0; i < 100; ++i) {
        g.frame();
        roll = std::max(roll, std::fabs(g.truck->transform().right().y));
    }
    EXPECT_LT(g.speed(), 0.8f * before) << "the tyres scrub speed off";
    EXPECT_GT(g.controller->skid(), 0.2f) << "and slide";
    EXPECT_GT(roll, std::sin(2 * eng::math::kDeg2Rad)) << "the body leans over visibly";
}

TEST_F(HandlingTest, TheEngineSoundPlaysWhileDrivingAndRisesWithSpeed) {
    ProvingGround g;
    g.world.addSystem<eng::AudioSystem>();
    ASSERT_TRUE(g.setUp(1, 0));
    eng::AudioSource* engine = g.controller->engineSound.get();
    ASSERT_NE(engine, nullptr) << "every truck template has an engine sound";
    ASSERT_TRUE(engine->clip);
    EXPECT_TRUE(engine->loop);
    const float idle = engine->pitch;
    CarInput::y() = 1;
    float inFirst = 0;
    for (int i = 0; i < 150; ++i) {
        g.frame();
        if (g.controller->gear() == 1) inFirst = std::max(inFirst, engine->pitch);
    }
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_GT(inFirst, idle + 0.3f) << "the revs rise with the speed in a gear";
    EXPECT_GT(engine->volume, g.controller->minEngineVolume + 0.3f) << "under load it is loud";
}

TEST_F(HandlingTest, AFlippedTruckIsPutBackOnTheRoadWithItsLoadWithinFiveSeconds) {
    ProvingGround g;
    ASSERT_TRUE(g.setUp(3, 0));
    // A road piece as the world has them (tagged "Road", running along its own z): along x,
    // 30 m to the north.
    eng::GameObject* road = g.world.createObject("Road 0");
    road->setTag("Road");
    road->transform().setPosition({0, 0.02f, 30});
    road->transform().setRotation(eng::math::euler(0, 90, 0));
    road->transform().setLocalScale({10, 0.04f, 200});
    const int items = static_cast<int>(g.car->cargoList.size());
    // On its roof: turned over and dropped, with the load spilling around it.
    g.truck->transform().setPositionAndRotation({0, 3, 0}, eng::math::euler(0, 10, 180));
    auto* reset = g.truck->getComponent<TruckReset>();
    ASSERT_NE(reset, nullptr);
    float t = 0;
    while (reset->resets == 0 && t < 6) g.frame(), t += drivetest::kStep;
    EXPECT_EQ(reset->resets, 1);
    EXPECT_LE(t, 5) << "after 4 s on its side";
    // Heading a little east of north, it faces east along the road, in the lane on its right.
    const eng::Vec3 at = g.position();
    EXPECT_NEAR(at.z, 30 - reset->laneOffset, 0.3f) << "the nearest point of the road, in its lane";
    EXPECT_NEAR(at.x, 0, 6);
    EXPECT_GT(glm::dot(g.truck->transform().up(), eng::Vec3(0, 1, 0)), 0.99f) << "upright";
    EXPECT_GT(g.forward().x, 0.99f) << "facing along the road";
    g.settleAndCount();
    EXPECT_EQ(g.mission->cargoItemCount, items) << "with the load it still had";
    for (int w = 0; w < g.controller->wheelCount(); ++w) EXPECT_TRUE(g.controller->wheelGrounded(w));
    EXPECT_FALSE(reset->Upset());
}

TEST_F(HandlingTest, AResetPutsTheTruckAheadOfTrafficStandingOnItsSpot) {
    // A car standing where the truck would be put down (the car it just hit, the one it was
    // overtaking) would hold the truck inside it, reset after reset.
    for (const char* car : {"CarVan", "CarBus"}) {
        SCOPED_TRACE(car);
        ProvingGround g;
        ASSERT_TRUE(g.setUp(1, 0));
        eng::GameObject* road = g.world.createObject("Road 0");
        road->setTag("Road");
        road->transform().setPosition({0, 0.02f, 30});
        road->transform().setRotation(eng::math::euler(0, 90, 0));
        road->transform().setLocalScale({10, 0.04f, 200});
        g.truck->transform().setPositionAndRotation({0, 1.2f, 26}, eng::math::euler(0, 95, 0));
        eng::PrefabRef p = g.world.prefab(car);
        ASSERT_TRUE(p);
        // Standing in the truck's lane, right at the nearest point of the road, facing along it.
        eng::GameObject* standing = g.world.instantiate(*p, {0, 0.1f, 27.5f}, eng::math::euler(0, 90, 0));
        if (auto* ai = standing->getComponent<TrafficCar>()) ai->setEnabled(false);
        g.frame();
        auto* reset = g.truck->getComponent<TruckReset>();
        ASSERT_TRUE(reset->ResetToRoad());
        for (int i = 0; i < 50; ++i) g.frame();
        const eng::Vec3 at = g.position();
        EXPECT_NEAR(at.z, 27.5f, 0.5f) << "in its lane";
        EXPECT_GT(at.x - standing->transform().position().x, 5) << "ahead of the car, the way it faces";
        EXPECT_LT(at.x, 70) << "the first free spot, not far down the road";
        // It can drive off: nothing holds it.
        const float x0 = at.x;
        g.cruise(20, 3);
        EXPECT_GT(g.position().x - x0, 5);
    }
}

}  // namespace
}  // namespace lc::testing
