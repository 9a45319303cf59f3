// Drawing between physics steps: a body is drawn at the blend of its last two stepped poses for
// the frame's time, what hangs below it moves with it, and nothing but drawing sees it.
#include <cmath>
#include <vector>

#include "physics_fixture.h"

namespace eng::testing {
namespace {

constexpr float kScreenFrame = 1.0f / 60.0f;  // faster than the 50 Hz physics

class InterpolationTest : public PhysicsTest {
protected:
    InterpolationTest() {
        physics->setGravity({0, 0, 0});
        body = box("Body", {0, 2, 0}, {1, 1, 1}, 10);
        rb = body->getComponent<RigidBody>();
        rb->setVelocity({10, 0, 0});          // 0.2 m a step
        rb->setAngularVelocity({0, 1.5f, 0});  // rad/s about the vertical
        rb->setDrag(0);
        rb->setAngularDrag(0);
        // A wheel placed by code under the body, and a camera that follows it from outside.
        wheel = world.createObject("Wheel", body);
        wheel->transform().setLocalPosition({1, 0, 0});
        follower = world.createObject("Follower");
        follower->transform().setDrawnWith(&body->transform());
    }
    Mat4 drawn(const GameObject* o) const {
        return o->transform().drawnMatrix(world.time().physicsSteps, world.time().stepFraction);
    }
    static Vec3 origin(const Mat4& m) { return Vec3(m[3]); }

    GameObject* body = nullptr;
    GameObject* wheel = nullptr;
    GameObject* follower = nullptr;
    RigidBody* rb = nullptr;
};

TEST_F(InterpolationTest, TheDrawnPoseIsTheBlendOfTheLastTwoSteps) {
    struct Pose {
        Vec3 pos;
        Quat rot;
    };
    std::vector<Pose> stepped{{body->transform().position(), body->transform().rotation()}};
    std::vector<float> drawnX;
    int stillFrames = 0;
    for (int i = 0; i < 60; ++i) {
        const uint64_t stepsBefore = world.time().physicsSteps;
        const float steppedXBefore = body->transform().position().x;
        world.frame(kScreenFrame);
        const Time& t = world.time();
        if (t.physicsSteps != stepsBefore) stepped.push_back({body->transform().position(), body->transform().rotation()});
        if (body->transform().position().x == steppedXBefore) ++stillFrames;
        if (stepped.size() < 2) continue;
        const Pose& a = stepped[stepped.size() - 2];
        const Pose& b = stepped.back();
        const float f = t.stepFraction;
        const Mat4 m = drawn(body);
        const Vec3 want = a.pos + (b.pos - a.pos) * f;
        EXPECT_NEAR(glm::distance(origin(m), want), 0, 1e-4f) << "frame " << i << " at " << f << " of a step";
        const Quat turn = glm::normalize(glm::quat_cast(glm::mat3(m)));
        EXPECT_GT(std::fabs(glm::dot(turn, math::slerp(a.rot, b.rot, f))), 1 - 1e-5f) << "frame " << i;
        // The wheel rides on the drawn body; the follower takes the body's move, not its turn.
        EXPECT_NEAR(glm::distance(origin(drawn(wheel)), Vec3(m * Vec4(1, 0, 0, 1))), 0, 1e-4f) << "frame " << i;
        EXPECT_NEAR(glm::distance(origin(drawn(follower)), want - b.pos), 0, 1e-4f) << "frame " << i;
        EXPECT_GT(std::fabs(glm::dot(glm::normalize(glm::quat_cast(glm::mat3(drawn(follower)))), Quat(1, 0, 0, 0))),
                  1 - 1e-6f);
        drawnX.push_back(origin(m).x);
    }
    // The point of it: stepped, the body stands still one frame in six; drawn, it moves by the
    // same 10 m/s x 1/60 s every frame.
    EXPECT_GE(stillFrames, 9);
    for (size_t i = 1; i < drawnX.size(); ++i) EXPECT_NEAR(drawnX[i] - drawnX[i - 1], 10 * kScreenFrame, 2e-3f) << i;
    // Logic sees the stepped pose: 50 steps of 0.2 m each.
    EXPECT_EQ(world.time().physicsSteps, 50u);
    EXPECT_NEAR(body->transform().position().x, 0.2f * 50, 1e-3f);
}

TEST_F(InterpolationTest, CodePlacementsAndSwitchingItOffDrawTheSteppedPose) {
    for (int i = 0; i < 4; ++i) world.frame(kScreenFrame);
    ASSERT_GT(world.time().stepFraction, 0.1f);
    ASSERT_GT(glm::distance(origin(drawn(body)), body->transform().position()), 0.01f);

    // A teleport after the step shows at once where code put it, the wheel with it.
    body->transform().setPosition({50, 2, 50});
    EXPECT_EQ(drawn(body), body->transform().localToWorldMatrix());
    EXPECT_EQ(drawn(wheel), wheel->transform().localToWorldMatrix());
    EXPECT_EQ(drawn(follower), follower->transform().localToWorldMatrix());
    // The next step blends from the new place, not from before the teleport.
    world.frame(kScreenFrame);
    EXPECT_LT(glm::distance(origin(drawn(body)), Vec3(50, 2, 50)), 0.25f);

    // Off: the poses of the last step on are not blended any more.
    physics->setInterpolation(false);
    for (int i = 0; i < 3; ++i) {
        world.frame(kScreenFrame);
        EXPECT_EQ(drawn(body), body->transform().localToWorldMatrix()) << i;
    }
    // A body that leaves the simulation stops being blended too.
    physics->setInterpolation(true);
    world.frame(kScreenFrame);
    world.frame(kScreenFrame);
    ASSERT_NE(drawn(body), body->transform().localToWorldMatrix());
    rb->setEnabled(false);
    world.frame(kScreenFrame);
    world.frame(kScreenFrame);
    EXPECT_EQ(drawn(body), body->transform().localToWorldMatrix());
}

}  // namespace
}  // namespace eng::testing
