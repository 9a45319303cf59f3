// Traffic in the driving scene as shipped: the level's own traffic templates meeting the level's
// own obstacles (other traffic, the trees, the player's truck).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/services/waypoint_circuit.h"
#include "game/shell/save_data.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_car_culler.h"
#include "game/traffic/traffic_spawn_point.h"
#include "game/truck/player_car.h"
#include "tests/game/missions/game_fixture.h"

namespace lc::testing {
namespace {

using eng::GameObject;
using eng::Vec3;

class TrafficInLevelTest : public GameTest {
protected:
    void SetUp() override {
        library.install(world);
        ASSERT_TRUE(world.loadSceneNow("F"));
        world.frame(1.0f / 60);  // the level start: truck, mission, panels
        gm = GameManager::myGameManager();
        ASSERT_NE(gm, nullptr);
        ASSERT_EQ(gm->carAIPrefabs.size(), 4u);
        truck = PlayerCar::playerCarGo();
        ASSERT_NE(truck, nullptr);
        // The truck settles on its wheels; the mission panel's pause is overridden meanwhile.
        for (int i = 0; i < 100; ++i) {
            world.time().scale = 1;
            world.frame(0.02f);
        }
        camera = world.findWithTag("MainCamera");
        ASSERT_NE(camera, nullptr);
    }

    // Away from the camera, so that no traffic of the level's own drives into the test.
    bool farFromCamera(const Vec3& p) const { return glm::distance(p, camera->transform().position()) > 120; }

    // A copy of traffic template `i`, standing `gap` metres short of `point` on the ground
    // below it and facing it, so that its probe (1 m up, 5 m long) runs into what is there.
    TrafficCar* carFacing(size_t i, const Vec3& point, float gap, const Vec3& from = {1, 0, 0}) {
        const Vec3 ground{point.x, groundY, point.z};
        const Vec3 at = ground - from * gap;
        GameObject* o = SpawnManager::Spawn(gm->carAIPrefabs[i], at, eng::math::lookRotation(from));
        EXPECT_NE(o, nullptr);
        return o ? o->getComponent<TrafficCar>() : nullptr;
    }

    eng::ContentLibrary library;
    GameManager* gm = nullptr;
    GameObject* truck = nullptr;
    GameObject* camera = nullptr;
    float groundY = 0;
};

// Every object whose name has "Tr" in it is part of a truck: a probe meeting anything else
// must not start the long stop.
TEST_F(TrafficInLevelTest, OnlyTheTrucksPartsHaveTrInTheirNames) {
    for (const auto& prefab : gm->carAIPrefabs) SpawnManager::Spawn(prefab, {0, -50, 0}, eng::math::identity());
    std::vector<std::string> strays;
    world.forEachObject([&](GameObject& o) {
        if (o.name().find("Tr") != std::string::npos && !o.isDescendantOf(truck) && &o != truck)
            strays.push_back(o.path());
    });
    EXPECT_TRUE(strays.empty()) << strays.size() << " stray names, the first " << strays.front();
}

// The level's pool holds its traffic before the first car: as many of each template as spawn
// points lie within the despawn distance of one another at the most. Cars come and go, and no
// spawn makes a copy.
TEST_F(TrafficInLevelTest, ThePoolIsFilledAtTheStartAndNoSpawnCopiesACar) {
    std::vector<Vec3> points;
    world.forEachObject([&](GameObject& o) {
        if (o.getComponent<TrafficSpawnPoint>()) points.push_back(o.transform().position());
    });
    ASSERT_GT(points.size(), 50u);
    int most = 0;
    for (const Vec3& a : points) {
        int near = 0;
        for (const Vec3& b : points) near += glm::distance(a, b) <= gm->despawnDistance;
        most = std::max(most, near);
    }
    const int filled = TrafficSpawnPoint::poolSize();
    EXPECT_EQ(filled, most * static_cast<int>(gm->carAIPrefabs.size()));
    const int spawnsBefore = TrafficSpawnPoint::spawnCount, despawnsBefore = TrafficCarCuller::despawnCount;
    // The camera rides round the ring road, as a drive would take it.
    for (int i = 0; i < 3000; ++i) {
        world.time().scale = 1;
        const float a = 0.002f * static_cast<float>(i);
        camera->transform().setPosition({std::cos(a) * 200, 20, std::sin(a) * 200});
        world.frame(0.02f);
        ASSERT_EQ(TrafficSpawnPoint::poolSize(), filled) << "frame " << i;
    }
    EXPECT_GT(TrafficSpawnPoint::spawnCount - spawnsBefore, 5);
    EXPECT_GT(TrafficCarCuller::despawnCount - despawnsBefore, 5);
}

TEST_F(TrafficInLevelTest, AProbeHaltsForTrafficTreesAndTheTruckWithoutTheLongStop) {
    // A tree: the part with the collider beside its crown.
    GameObject* stem = nullptr;
    world.forEachObject([&](GameObject& o) {
        if (stem || o.name() != "Crown" || !o.parent() || !farFromCamera(o.transform().position())) return;
        for (GameObject* part : o.parent()->children())
            if (part->getComponent<eng::Collider>()) stem = part;
    });
    ASSERT_NE(stem, nullptr);
    ASSERT_NE(stem->getComponent<eng::Collider>(), nullptr);
    const Vec3 treeAt = stem->transform().position();
    GameObject* body = nullptr;
    for (GameObject* c : truck->children())
        if (c->tag() == "TruckBody") body = c;
    ASSERT_NE(body, nullptr);
    Vec3 road{0, 0, 0};
    for (auto* circuit : world.findComponents<eng::WaypointCircuit>()) {
        const Vec3 p = circuit->waypoint(0)->position() - Vec3{0, 0.3f, 0};
        if (farFromCamera(p)) road = p;
    }
    ASSERT_NE(road, Vec3(0, 0, 0));

    for (size_t i = 0; i < gm->carAIPrefabs.size(); ++i) {
        SCOPED_TRACE(gm->carAIPrefabs[i]->name());
        // A tree: nothing to halt for, so the car keeps the speed it had.
        groundY = stem->transform().parent()->position().y;
        TrafficCar* car = carFacing(i, treeAt, 4);
        ASSERT_NE(car, nullptr);
        car->moveSpeed = 3;
        car->CheckF();
        ASSERT_TRUE(car->ad);
        EXPECT_EQ(car->ad.get(), stem);
        EXPECT_FALSE(car->startStopAI) << "a tree is not a stop";
        EXPECT_EQ(car->moveSpeed, 3);
        SpawnManager::Despawn(&car->gameObject());

        // Another car of every kind ahead: a halt that lasts only while it is there.
        for (size_t j = 0; j < gm->carAIPrefabs.size(); ++j) {
            SCOPED_TRACE("behind " + gm->carAIPrefabs[j]->name());
            const Vec3 spot = road;
            groundY = road.y;
            GameObject* ahead = SpawnManager::Spawn(gm->carAIPrefabs[j], spot, eng::math::lookRotation({1, 0, 0}));
            ASSERT_NE(ahead, nullptr);
            const float halfLength = ahead->getComponent<eng::BoxCollider>()->size().z / 2;
            TrafficCar* behind = carFacing(i, spot + Vec3{0, 1, 0}, halfLength + 3);
            ASSERT_NE(behind, nullptr);
            behind->CheckF();
            ASSERT_TRUE(behind->ad);
            EXPECT_EQ(behind->ad.get(), ahead);
            EXPECT_EQ(behind->moveSpeed, 0);
            EXPECT_FALSE(behind->startStopAI) << "the queue moves as soon as the car ahead does";
            SpawnManager::Despawn(ahead);
            behind->CheckF();
            EXPECT_EQ(behind->moveSpeed, 7) << "a clear road at the next probe";
            SpawnManager::Despawn(&behind->gameObject());
        }

        // The player's truck ahead halts it too, and only while it is there.
        // From behind: the tailgate is under 4 m back from the truck's origin.
        const Vec3 truckAt = truck->transform().position();
        groundY = truckAt.y;
        car = carFacing(i, truckAt, 7.5f, truck->transform().forward());
        ASSERT_NE(car, nullptr);
        car->CheckF();
        ASSERT_TRUE(car->ad);
        EXPECT_TRUE(car->ad->isDescendantOf(truck));
        EXPECT_EQ(car->moveSpeed, 0);
        EXPECT_FALSE(car->startStopAI);
        SpawnManager::Despawn(&car->gameObject());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
