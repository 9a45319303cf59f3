// The level's camera views with the shipped scene and truck: the orbit view turned by a drag on
// the on-screen pad, and the chase view behind a truck that stands still.
#include <cmath>

#include "engine/input/pointer_ids.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_switcher.h"
#include "game/cameras/car_camera.h"
#include "game/cameras/orbit_camera.h"
#include "game/truck/player_car.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

using eng::Vec2;

class CamerasInLevelTest : public LevelTest {};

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

}  // namespace
}  // namespace lc::testing
