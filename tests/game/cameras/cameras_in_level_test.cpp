// The level's camera views with the shipped scene and truck: the orbit view turned by a drag on
// the on-screen pad, the chase view behind a truck that stands still, and the chase view pulled
// in by a bus stopped behind the truck and by a post just beside its line of sight.
#include <cmath>

#include "engine/input/pointer_ids.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_switcher.h"
#include "game/cameras/car_camera.h"
#include "game/cameras/orbit_camera.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/raycast.h"
#include "engine/physics/rigid_body.h"
#include "game/missions/game_manager.h"
#include "game/missions/spawn_manager.h"
#include "game/traffic/traffic_car.h"
#include "game/shell/save_data.h"
#include "game/truck/player_car.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

using eng::Vec2;

class CamerasInLevelTest : public LevelTest {
protected:
    // The level started and settled for 5 s, the chase view following the standing truck.
    void settleBehindTheTruck() {
        startLevel();
        frames(300);
        chase = world.findComponent<CarCamera>();
        ASSERT_NE(chase, nullptr);
        truck = PlayerCar::playerCarGo();
        ASSERT_NE(truck, nullptr);
    }
    CarCamera* chase = nullptr;
    eng::GameObject* truck = nullptr;
};

TEST_F(CamerasInLevelTest, ADragOnThePadTurnsTheOrbitViewByFingerAndByMouse) {
    startLevel();
    auto* switcher = world.findComponent<CameraSwitcher>();
    ASSERT_NE(switcher, nullptr);
    switcher->ChangeState();
    ASSERT_EQ(switcher->cState, 1);
    auto* orbit = world.findComponent<OrbitCamera>();
    ASSERT_NE(orbit, nullptr);
    eng::GameObject* pad = switcher->myTouchPad.get();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->activeInHierarchy()) << "the orbit view shows the pad";
    frames(2);

    struct Case {
        const char* who;
        int pointer;
        Vec2 move;  // screen pixels per frame, y up
    };
    for (const Case& c : {Case{"finger", kFinger, {12, 0}}, Case{"mouse", eng::pointer_ids::kMouse, {0, -6}}}) {
        SCOPED_TRACE(c.who);
        const float yaw = orbit->x, pitch = orbit->y;
        const Vec2 start{640, 420};  // mid-screen, clear of the buttons
        ASSERT_EQ(events->hitTest(start), pad);
        events->pointerDown(c.pointer, start);
        Vec2 at = start;
        for (int i = 0; i < 20; ++i) {
            at += c.move;
            events->pointerMove(c.pointer, at);
            frames(1);
        }
        events->pointerUp(c.pointer, at);
        frames(1);
        if (c.move.x != 0) {
            EXPECT_GT(orbit->x, yaw + 20) << "a drag to the right turns the view";
            EXPECT_FLOAT_EQ(orbit->y, pitch);
        } else {
            EXPECT_GT(orbit->y, pitch + 5) << "a drag downwards looks from higher up";
            EXPECT_FLOAT_EQ(orbit->x, yaw);
        }
        const float still = orbit->x;
        frames(10);
        EXPECT_FLOAT_EQ(orbit->x, still) << "nothing turns once the pointer is up";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A truck that stands still is still for every reader of its velocity: the chase view settles
// to its rest values (field of view 50, yaw damping 0.3, 3.14 above the truck).
TEST_F(CamerasInLevelTest, TheChaseViewBehindEveryStandingTruckTakesItsRestValues) {
    for (int32_t truckIndex = 0; truckIndex < 5; ++truckIndex) {
        SCOPED_TRACE("Truck" + std::to_string(truckIndex));
        eng::prefs().deleteAll();
        SaveData::PlayerCCar(truckIndex);
        startLevel();
        frames(600);  // 10 s with no input: settled on its springs, the camera behind it
        auto* chase = world.findComponent<CarCamera>();
        ASSERT_NE(chase, nullptr);
        eng::GameObject* truck = PlayerCar::playerCarGo();
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->getComponent<eng::RigidBody>()->velocity(), eng::Vec3(0, 0, 0));
        EXPECT_EQ(chase->cam->fieldOfView, chase->minimumFOV);
        EXPECT_FLOAT_EQ(chase->rotationDamping, 0.3f);
        const eng::Vec3 cam = chase->transform().position();
        const eng::Vec3 at = truck->transform().position();
        EXPECT_NEAR(cam.y - at.y, chase->height - 1, 0.01f);
        EXPECT_NEAR(glm::length(eng::Vec2(cam.x - at.x, cam.z - at.z)), chase->distance, 0.01f);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The shipped bus stops across the road 5 m behind the truck, between it and the chase camera:
// the camera comes in front of the bus at once with a clear view of the truck, and goes back to
// the follow rules' place once the bus has gone.
TEST_F(CamerasInLevelTest, TheChaseViewPullsInFrontOfABusBehindTheTruck) {
    ASSERT_NO_FATAL_FAILURE(settleBehindTheTruck());
    auto horizontal = [&] {
        const eng::Vec3 d = chase->transform().position() - truck->transform().position();
        return glm::length(eng::Vec2(d.x, d.z));
    };
    ASSERT_NEAR(horizontal(), chase->distance, 0.01f) << "nothing in the way yet";
    ASSERT_EQ(chase->pulledIn, 0);
    const eng::Vec3 ruleCamera = chase->transform().position();

    GameManager* gm = GameManager::myGameManager();
    eng::PrefabRef busPrefab;
    for (const auto& p : gm->carAIPrefabs)
        if (p && p->name() == "CarBus") busPrefab = p;
    ASSERT_TRUE(busPrefab) << "the shipped traffic has a bus";
    const eng::Vec3 back = -(truck->transform().forward());
    const eng::Vec3 spot = truck->transform().position() + back * 5.0f;
    eng::GameObject* bus = SpawnManager::Spawn(busPrefab, {spot.x, spot.y, spot.z},
                                               eng::math::lookRotation(glm::cross(eng::math::kUp, back)));
    ASSERT_NE(bus, nullptr);
    if (auto* ai = bus->getComponent<TrafficCar>()) ai->setEnabled(false);  // stopped
    auto* box = bus->getComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const float busHalfWidth = box->size().x / 2;
    frames(2);

    EXPECT_GT(chase->pulledIn, 1.0f);
    EXPECT_LT(horizontal(), 5 - busHalfWidth) << "the camera stands between the truck and the bus";
    const eng::Vec3 look = truck->transform().position() + eng::math::kUp * chase->heightOffset;
    const eng::Vec3 cam = chase->transform().position();
    eng::physics::RaycastFilter sight;
    sight.ignoreBody = truck->getComponent<eng::RigidBody>();
    sight.accept = [](const eng::Collider& c) { return c.gameObject().tag() != "Cargo"; };
    eng::RaycastHit hit;
    EXPECT_FALSE(eng::physics::raycast(look, cam - look, glm::length(cam - look), hit, sight))
        << "the view of the truck is clear, not through " << (hit.gameObject ? hit.gameObject->path() : "");
    // Without the pull-in the rules would have put the camera where it stood before, behind the bus.
    EXPECT_TRUE(eng::physics::raycast(look, ruleCamera - look, glm::length(ruleCamera - look), hit, sight));

    SpawnManager::Despawn(bus);
    frames(180);
    EXPECT_EQ(chase->pulledIn, 0);
    EXPECT_NEAR(horizontal(), chase->distance, 0.01f) << "back where the follow rules put it";
    EXPECT_NEAR(chase->transform().position().y - truck->transform().position().y, chase->height - 1, 0.01f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A post just beside the line of sight, which the centre ray passes, is met by one of the rays
// around it: in the open those are cast one a frame in turn, so the camera comes in front of the
// post within four frames, and stays there while it is in the way.
TEST_F(CamerasInLevelTest, APostBesideTheLineOfSightPullsTheChaseViewInWithinFourFrames) {
    ASSERT_NO_FATAL_FAILURE(settleBehindTheTruck());
    ASSERT_EQ(chase->pulledIn, 0);
    const eng::Vec3 look = truck->transform().position() + eng::math::kUp * chase->heightOffset;
    const eng::Vec3 cam = chase->transform().position();
    const float full = glm::length(cam - look);
    const eng::Vec3 dir = (cam - look) / full;
    const eng::Vec3 side = glm::normalize(glm::cross(eng::math::kUp, dir));
    // 0.2 m thick and tall, halfway out, its middle 0.3 m beside the centre line (the rays
    // around it are occlusionRadius, 0.35 m, out).
    eng::GameObject* post = world.createObject("Post");
    post->transform().setPosition(look + dir * (full / 2) + side * 0.3f);
    post->addComponent<eng::BoxCollider>()->setSize({0.2f, 20, 0.2f});
    eng::RaycastHit hit;
    eng::physics::RaycastFilter sight;
    sight.ignoreBody = truck->getComponent<eng::RigidBody>();
    sight.accept = [](const eng::Collider& c) { return c.gameObject().tag() != "Cargo"; };
    ASSERT_FALSE(eng::physics::raycast(look, dir, full, hit, sight))
        << "the centre ray passes the post, not " << (hit.gameObject ? hit.gameObject->path() : "");

    int waited = 0;
    while (chase->pulledIn == 0 && waited < 8) {
        frames(1);
        ++waited;
    }
    EXPECT_LE(waited, 4);
    for (int i = 0; i < 20; ++i) {
        EXPECT_LT(glm::length(chase->transform().position() - look), full / 2) << "in front of the post, frame " << i;
        frames(1);
    }
    world.destroy(post);
    frames(180);
    EXPECT_EQ(chase->pulledIn, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
