/*
 * Runs the chase and orbit cameras in a small world against a bare rigid body in place of a truck.
 * The chase tests set a velocity in the truck's own axes, step fixed 0.02 s frames that apply it
 * again each time, and then read where the camera ended up, its angles and its field of view. The
 * orbit tests build on the same scene with the chase switched off and feed mouse axes frame by
 * frame. The angle clamp is checked alone, with no world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/cameras/car_camera.h"
#include "game/cameras/orbit_camera.h"
#include "game/game_setup.h"
#include "game/truck/player_car.h"

using namespace eng;
using namespace lc;

namespace {

// Brings an angle into -180 to 180, so a small negative roll reported as 350 reads as -10 and can
// be compared with a signed value.
float signedAngle(float degrees) { return std::remainder(degrees, 360.0f); }

// A truck stand-in moving at a set velocity (no gravity, nothing to hit), and the main camera
// with the chase behaviour pointed at it.
class ChaseCameraTest : public ::testing::Test {
protected:
    ChaseCameraTest() {
        registerEngineTypes();
        lc::registerGame(world);
        installEngineSystems(world);
        truck = world.createObject("Truck");
        // The yaw of 30 degrees keeps the truck's axes apart from the world's, so a follow that
        // mixed up the two would miss the expected places.
        truck->transform().setEulerAngles({0, 30, 0});
        body = truck->addComponent<RigidBody>();
        body->setMass(5000);
        body->setUseGravity(false);
        GameObject* camObject = world.createObject("Main Camera");
        camObject->setTag("MainCamera");
        camObject->transform().setPosition({20, 10, 20});
        camera = camObject->addComponent<Camera>();
        chase = camObject->addComponent<CarCamera>();
        chase->playerCar = &truck->transform();
    }

    void run(float seconds) {
        // Rounds to the nearest whole number of frames, so a quotient just under 2 for 0.04 s
        // still gives two frames. 0.02 s gives exactly one.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            // Keep the stand-in at its velocity, in its own axes, as a driven truck would.
            body->setVelocity(truck->transform().transformDirection(localVelocity));
            world.frame(0.02f);
        }
    }

    // With z forward, a negative z is behind the truck and x is the sideways offset, whatever the
    // truck's heading.
    Vec3 cameraInTruckSpace() const {
        return truck->transform().inverseTransformPoint(camera->transform().position());
    }

    World world;
    GameObject* truck = nullptr;
    RigidBody* body = nullptr;
    Camera* camera = nullptr;
    CarCamera* chase = nullptr;
    Vec3 localVelocity{0, 0, 0};
};

TEST_F(ChaseCameraTest, AtRestItSettlesBehindAndAboveWithTheNarrowView) {
    run(15);
    const Vec3 p = cameraInTruckSpace();
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_NEAR(p.z, -8.17f, 0.05f);
    EXPECT_NEAR(camera->transform().position().y, 4.14f - 1, 0.02f) << "one unit lower at rest";
    EXPECT_NEAR(camera->fieldOfView, 50, 1e-3f);
    EXPECT_NEAR(chase->rotationDamping, 0.3f, 1e-4f);
    // It looks at the point 0.75 above the truck's origin, level (no roll).
    const Vec3 toTarget = math::normalize(truck->transform().position() + Vec3{0, 0.75f, 0} - camera->transform().position());
    // A dot product above 0.9999 allows less than one degree between the view and the target.
    EXPECT_GT(glm::dot(camera->transform().forward(), toTarget), 0.9999f);
    EXPECT_NEAR(signedAngle(camera->transform().eulerAngles().z), 0, 0.01f);
}

// A hit shakes the view for a moment, harder for a harder hit, and leaves the follow where it
// would have been without it.
TEST_F(ChaseCameraTest, AHitShakesTheViewBrieflyInProportion) {
    run(60);  // the yaw settles slowly at rest
    const Vec3 settled = camera->transform().position();
    float soft = 0, hard = 0;
    for (float hit : {4.0f, 16.0f}) {
        chase->Shake(hit);
        float most = 0;
        for (int i = 0; i < 10; ++i) {
            // One frame at a time over 0.2 s, keeping the largest distance from rest, since the
            // shake may peak on any of them.
            run(0.02f);
            most = std::max(most, glm::distance(camera->transform().position(), settled));
        }
        (hit < 10 ? soft : hard) = most;
        run(1);
        // The same settled position serves both hits, so a shake that leaked into the follow would
        // show here or in the second pass.
        EXPECT_LT(glm::distance(camera->transform().position(), settled), 1e-3f) << "over after a moment";
    }
    EXPECT_GT(soft, 0.01f);
    EXPECT_GT(hard, 2 * soft);
    EXPECT_LE(hard, chase->maxShake * 1.6f) << "never more than the cap (on three axes)";
}

TEST_F(ChaseCameraTest, FieldOfViewWidensWithSpeedUpToFiftyMetresPerSecond) {
    struct Case { float speed, fov; };
    // The view gains 20 degrees over 50 m/s: 25 m/s gives 50 + 20 * 25 / 50 = 60, and 80 m/s stays
    // at 70.
    for (const Case& c : {Case{0, 50}, Case{25, 60}, Case{50, 70}, Case{80, 70}}) {
        localVelocity = {0, 0, c.speed};
        // Only two frames, so the field of view has to match the speed at once, not ease towards
        // it.
        run(0.04f);
        EXPECT_NEAR(camera->fieldOfView, c.fov, 0.01f) << c.speed;
    }
}

TEST_F(ChaseCameraTest, AReversingTruckTurnsTheCameraRoundOnlyWhenNotForwardOnly) {
    localVelocity = {0, 0, -6};
    chase->f = true;
    run(12);
    EXPECT_LT(cameraInTruckSpace().z, -7) << "forward-only: stays behind";

    chase->f = false;
    // The camera begins behind the truck from the first part and needs time to swing half a turn.
    run(20);
    const Vec3 p = cameraInTruckSpace();
    EXPECT_GT(p.z, 7.5f) << "in front of the truck";
    // Looking back along the way the truck moves.
    const Vec3 travel = math::normalize(body->velocity());
    Vec3 look = camera->transform().forward();
    // The camera looks down at the truck, so the height is dropped to compare headings alone.
    look.y = 0;
    EXPECT_GT(glm::dot(math::normalize(look), travel), 0.95f);
}

TEST_F(ChaseCameraTest, ASidewaysSlideRollsTheCameraByAtMostTenDegrees) {
    localVelocity = {40, 0, 0};  // a hard slide to the right
    run(4);
    // The tilt runs against the slide: 40 to the right is held at -35, and the roll at -10. A
    // slide of -3 is within both limits and gives 3 for each.
    EXPECT_NEAR(chase->tiltAngle, -35, 0.5f);
    EXPECT_NEAR(signedAngle(camera->transform().eulerAngles().z), -10, 0.01f);
    localVelocity = {-3, 0, 0};
    run(5);
    EXPECT_NEAR(chase->tiltAngle, 3, 0.1f);
    EXPECT_NEAR(signedAngle(camera->transform().eulerAngles().z), 3, 0.1f);
}

TEST(OrbitCameraClamp, WrapsOnceThenClamps) {
    struct Case { float angle, min, max, expected; };
    // One turn is added or removed at most: -800 becomes -440, not -80, and 725 becomes 365, not
    // 5. The wide bounds in those cases keep the clamp out of the result.
    for (const Case& c : {Case{50, 15, 80, 50}, Case{5, 15, 80, 15}, Case{90, 15, 80, 80}, Case{-370, -20, 20, -10},
                          Case{380, 0, 90, 20}, Case{-800, -1000, 1000, -440}, Case{725, -1000, 1000, 365}})
        EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in " << c.min << ".." << c.max;
}

class OrbitCameraTest : public ChaseCameraTest {
protected:
    OrbitCameraTest() {
        chase->setEnabled(false);
        truck->addComponent<PlayerCar>();  // the orbit finds the truck through it
        // Set before the orbit is added, because it takes its starting yaw of 45 and pitch of 30
        // from these angles.
        camera->transform().setEulerAngles({30, 45, 0});
        orbit = camera->gameObject().addComponent<OrbitCamera>();
    }
    void drag(float dx, float dy, int frames) {
        for (int i = 0; i < frames; ++i) {
            input().setAxis("Mouse X", dx);
            input().setAxis("Mouse Y", dy);
            world.frame(0.02f);
            // Clears the movement after each frame, so one frame's drag is not counted again in
            // the next.
            input().clearFrameAxes();
        }
    }
    // The input state is shared outside the world, so it is reset to keep drags out of later
    // tests.
    ~OrbitCameraTest() override { input().reset(); }
    OrbitCamera* orbit = nullptr;
};

TEST_F(OrbitCameraTest, DragTurnsAroundTheTargetWithinThePitchLimits) {
    world.frame(0.02f);
    ASSERT_EQ(orbit->target.get(), &truck->transform());
    EXPECT_FLOAT_EQ(orbit->x, 45) << "starts from the camera's own angles";
    EXPECT_FLOAT_EQ(orbit->y, 30);

    drag(1, 0, 10);  // 10 x 1 x 250 x 0.02
    EXPECT_NEAR(orbit->x, 95, 1e-3f);
    drag(0, -1, 50);  // dragging down raises the pitch, up to 80
    EXPECT_FLOAT_EQ(orbit->y, 80);
    drag(0, 1, 50);
    EXPECT_FLOAT_EQ(orbit->y, 15);
    drag(-4, 0, 100);  // yaw has no limit
    // 100 frames of -4 * 250 * 0.02 make -2000 degrees, and the yaw is kept unwrapped at -1905.
    EXPECT_NEAR(orbit->x, 95 - 2000, 1e-2f);

    const Vec3 offset = camera->transform().position() - truck->transform().position();
    EXPECT_NEAR(math::length(offset), 10, 1e-3f);
    // At distance 10 the height is 10 * sin(pitch), so the arcsine, turned into degrees, gives
    // back the lower limit of 15.
    EXPECT_NEAR(std::asin(offset.y / 10) * 57.29578f, 15, 0.01f);
}

}  // namespace
