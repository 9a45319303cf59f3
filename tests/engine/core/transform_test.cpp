// Placement math: Euler angles, hierarchy, reparenting, points, look rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

using eng::GameObject;
using eng::Quat;
using eng::Transform;
using eng::Vec3;
using eng::World;
namespace math = eng::math;

namespace {

// Absolute tolerance, in the same units as the vectors compared.
constexpr float kTol = 1e-4f;

// Measures the length of the difference, so the tolerance covers all three axes together. A NaN
// fails as well, because its comparison with `tol` is false.
testing::AssertionResult near(const Vec3& a, const Vec3& b, float tol = kTol) {
    if (glm::length(a - b) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}
// Same rotation: both turn the forward and up axes alike (q and -q are one rotation).
testing::AssertionResult sameRotation(const Quat& a, const Quat& b, float tol = 2e-4f) {
    // Two axes are enough: once forward and up agree, the third is fixed by them.
    const float df = glm::length(a * math::kForward - b * math::kForward);
    const float du = glm::length(a * math::kUp - b * math::kUp);
    if (df <= tol && du <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ by " << df << " (forward), " << du << " (up)";
}
bool finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

class Placement : public ::testing::Test {
protected:
    // The object belongs to the fixture's world, so the reference holds only as long as that
    // object exists.
    Transform& make(const char* name, GameObject* parent = nullptr) {
        return world.createObject(name, parent)->transform();
    }
    World world;
};

TEST(EulerAngles, AxesAndOrder) {
    // Used for pitch 30 with yaw 45. Pitch takes forward to (0, -0.5, 0.866), and yaw then splits
    // the 0.866 evenly over x and z, 0.612 each.
    const float s45 = std::sqrt(0.5f), c30 = std::cos(30 * math::kDeg2Rad);
    struct Case {
        Vec3 euler, forward, up;
    };
    // The combined rows pin down the order. For {90, 90, 0}, pitch sends up to +z and yaw carries
    // it on to +x. With yaw first, up would stay put under the yaw and end at +z.
    const std::vector<Case> cases{
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw turns +z towards +x
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch tips the forward down
        {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll about +z turns +x towards +y
        {{30, 45, 0}, {c30 * s45, -0.5f, c30 * s45}, {0.5f * s45, c30, 0.5f * s45}},
        // Roll, then pitch, then yaw (q = yaw * pitch * roll).
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        const Quat q = math::euler(c.euler);
        EXPECT_TRUE(near(q * math::kForward, c.forward));
        EXPECT_TRUE(near(q * math::kUp, c.up));
        // The vector and the three-number overloads must agree.
        EXPECT_TRUE(sameRotation(q, math::euler(c.euler.x, c.euler.y, c.euler.z)));
    }
    EXPECT_TRUE(near(math::euler(0, 0, 90) * math::kRight, {0, 1, 0}));
}

TEST(EulerAngles, RoundTripReportsAnglesIn0To360) {
    struct Case {
        Vec3 in, out;
    };
    // These rows have a pitch within 90 degrees either way, so the same angles come back apart
    // from whole turns: 450 reads as 90, and -89 as 271.
    const std::vector<Case> cases{
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -90, -10}, {330, 270, 350}},
        {{0, 450, 0}, {0, 90, 0}},
        {{0, -720, 0}, {0, 0, 0}},
        {{45, 180, 0}, {45, 180, 0}},
        {{-89, 359, 1}, {271, 359, 1}},
        {{0, 0, 180}, {0, 0, 180}},
        {{89.9f, 45, 30}, {89.9f, 45, 30}},  // close to straight down, yet no angle folds
        {{-89.99f, 300, 10}, {270.01f, 300, 10}},
        {{1e-4f, -1e-4f, 0}, {1e-4f, 0, 0}},  // a hair below zero stays below 360
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << ", " << c.in.y << ", " << c.in.z);
        const Vec3 e = math::toEuler(math::euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compares along the shorter way round, so 359.99 counts as 0.01 away from 0. The
            // range itself is checked separately above.
            EXPECT_NEAR(math::deltaAngle(e[i], c.out[i]), 0.0f, 0.02f) << "axis " << i;
        }
    }
    // Any rotation reads back as angles that rebuild it, gimbal lock and big pitch included.
    for (Vec3 in : {Vec3{90, 30, 20}, Vec3{-90, 10, 70}, Vec3{120, 0, 0}, Vec3{200, 100, 300}, Vec3{89.9f, 45, 45},
                    Vec3{-89.95f, 10, 80}, Vec3{89.999f, 0, 60}, Vec3{-45, 200, -170}}) {
        SCOPED_TRACE(testing::Message() << "euler " << in.x << ", " << in.y << ", " << in.z);
        const Quat q = math::euler(in);
        const Vec3 e = math::toEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_TRUE(sameRotation(math::euler(e), q));
    }
}

TEST(LookRotation, ForwardAndUpright) {
    struct Case {
        Vec3 forward, up;
    };
    // Several forwards are not of unit length on purpose: {3, 4, 0} must come out as {0.6, 0.8,
    // 0}.
    const std::vector<Case> cases{
        {{0, 0, 1}, math::kUp}, {{1, 0, 0}, math::kUp},   {{3, 4, 0}, math::kUp},   {{-2, -1, -5}, math::kUp},
        {{0, 1, 0}, math::kUp}, {{0, -3, 0}, math::kUp},  // straight along up
        {{1, 0, 0}, {1, 0, 0}}, {{0, 0, -2}, {0, 0, 1}},  // along another up
        {{1, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward " << c.forward.x << ", " << c.forward.y << ", " << c.forward.z
                                        << " up " << c.up.x << ", " << c.up.y << ", " << c.up.z);
        const Quat q = math::lookRotation(c.forward, c.up);
        // Stops the test here, as the comparisons below would say little about a NaN rotation.
        ASSERT_TRUE(finite(q));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
        EXPECT_TRUE(near(q * math::kForward, glm::normalize(c.forward)));
        const Vec3 right = q * math::kRight;
        // The right axis stays square to `up`, so the up axis leans towards it.
        if (glm::length(glm::cross(c.up, c.forward)) > 1e-3f) {
            EXPECT_NEAR(glm::dot(right, glm::normalize(c.up)), 0.0f, 1e-4f);
            EXPECT_GT(glm::dot(q * math::kUp, c.up), 0.0f);
        }
    }
    // A zero forward has no direction, and the answer is the identity instead of NaN.
    EXPECT_TRUE(sameRotation(math::lookRotation(Vec3(0)), math::identity()));
}

TEST(YawOnly, KeepsTheTurnAboutUp) {
    for (float yaw : {0.0f, 30.0f, 90.0f, 179.0f, 270.0f, -45.0f}) {
        for (float pitch : {0.0f, 20.0f, -60.0f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
            const Quat y = math::yawOnly(math::euler(pitch, yaw, 0));
            // A pure turn about +y has no x or z part in its quaternion, so these two checks show
            // that the pitch is gone.
            EXPECT_NEAR(y.x, 0.0f, 1e-6f);
            EXPECT_NEAR(y.z, 0.0f, 1e-6f);
            EXPECT_NEAR(glm::length(y), 1.0f, 1e-5f);
            EXPECT_TRUE(sameRotation(y, math::euler(0, yaw, 0)));
            EXPECT_NEAR((y * math::kForward).y, 0.0f, 1e-5f) << "forward stays level";
        }
    }
    // Nothing about up to keep (upside down by pitch): a valid rotation all the same.
    const Quat flipped = math::yawOnly(math::euler(180, 0, 0));
    EXPECT_TRUE(finite(flipped));
    EXPECT_NEAR(glm::length(flipped), 1.0f, 1e-5f);
}

TEST_F(Placement, LocalAndWorldUnderAParent) {
    Transform& parent = make("Parent");
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    Transform& child = make("Child", &parent.gameObject());
    child.setLocalPosition({1, 0, 0});
    child.setLocalEulerAngles({0, 90, 0});
    child.setLocalScale({1, 3, 1});

    EXPECT_TRUE(near(child.position(), {10, 0, -2}));  // yaw 90 turns +x to -z, scaled by 2
    // The yaws add up: 90 from the parent and 90 of its own.
    EXPECT_TRUE(sameRotation(child.rotation(), math::euler(0, 180, 0)));
    EXPECT_TRUE(near(child.eulerAngles(), {0, 180, 0}, 1e-3f));
    EXPECT_TRUE(near(child.lossyScale(), {2, 6, 2}));
    EXPECT_TRUE(near(child.forward(), {0, 0, -1}));
    EXPECT_TRUE(near(child.right(), {-1, 0, 0}));

    // Setting world values writes matching local ones.
    child.setPosition({10, 4, 6});
    EXPECT_TRUE(near(child.position(), {10, 4, 6}));
    EXPECT_TRUE(near(child.localPosition(), parent.inverseTransformPoint({10, 4, 6})));
    // Worked backwards: less the parent's position this is (0, 4, 6), undoing the yaw gives (-6,
    // 4, 0), and dividing by the scale of 2 gives (-3, 2, 0).
    EXPECT_TRUE(near(child.localPosition(), {-3, 2, 0}));
    child.setRotation(math::euler(10, 20, 30));
    EXPECT_TRUE(sameRotation(child.rotation(), math::euler(10, 20, 30)));
    // Yaw is applied last, so taking off the parent's 90 changes the yaw alone: 20 - 90 = -70.
    EXPECT_TRUE(sameRotation(child.localRotation(), math::euler(10, -70, 30)));

    // A grandchild follows both.
    Transform& grand = make("Grand", &child.gameObject());
    grand.setLocalPosition({0, 0, 1});
    EXPECT_TRUE(near(grand.position(), child.transformPoint({0, 0, 1})));
    // Moves only the root. Child and grandchild must follow without being written to themselves.
    parent.translate({0, 5, 0});
    EXPECT_TRUE(near(child.position(), {10, 9, 6}));
    EXPECT_TRUE(near(grand.position(), child.transformPoint({0, 0, 1})));
}

TEST_F(Placement, PointsAndDirections) {
    Transform& t = make("T");
    t.setPosition({1, 2, 3});
    t.setEulerAngles({0, 90, 0});
    t.setLocalScale({2, 1, 1});
    struct Case {
        Vec3 local, world;
    };
    // Scale comes first, then rotation, then position. For the last row, (0.5, -1, 2) scales to
    // (1, -1, 2), turns to (2, -1, -1) and moves to (3, 1, 2).
    for (Case c : {Case{{0, 0, 0}, {1, 2, 3}}, Case{{1, 0, 0}, {1, 2, 1}}, Case{{0, 0, 1}, {2, 2, 3}},
                   Case{{0.5f, -1, 2}, {3, 1, 2}}}) {
        EXPECT_TRUE(near(t.transformPoint(c.local), c.world));
        EXPECT_TRUE(near(t.inverseTransformPoint(c.world), c.local));
    }
    // Directions turn but neither move nor stretch.
    EXPECT_TRUE(near(t.transformDirection({1, 0, 0}), {0, 0, -1}));
    // Comes back with length 1 although x is scaled by 2. Undoing the scale as well would give
    // 0.5.
    EXPECT_TRUE(near(t.inverseTransformDirection({0, 0, -1}), {1, 0, 0}));
    const eng::Mat4 both = t.localToWorldMatrix() * t.worldToLocalMatrix();
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(both[i][k], i == k ? 1.0f : 0.0f, 1e-5f);
}

TEST_F(Placement, ReparentingKeepsWorldOrLocalPlacement) {
    for (bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "keeping the world placement" : "keeping the local placement");
        // A world for each pass, so the roots and names of the first cannot mix with the second.
        World w;
        Transform& parent = w.createObject("Parent")->transform();
        parent.setPosition({5, 0, 0});
        parent.setEulerAngles({0, 90, 0});
        // An even scale, so the world scale can be kept exactly. Under an uneven one, a child
        // turned against its parent would be sheared, which no local scale can undo.
        parent.setLocalScale({2, 2, 2});
        Transform& t = w.createObject("T")->transform();
        t.setPosition({1, 2, 3});
        t.setEulerAngles({10, 30, 0});
        t.setLocalScale({1, 2, 3});
        const Vec3 pos = t.position(), scale = t.lossyScale();
        const Quat rot = t.rotation();

        // Keeping the world placement rewrites the local one: position (-1.5, 1, -2) and scale
        // (0.5, 1, 1.5). Keeping the local one moves the object in the world instead, to (11, 4,
        // -2).
        t.setParent(&parent, keepWorld);
        EXPECT_EQ(t.parent(), &parent);
        EXPECT_EQ(parent.childCount(), 1);
        EXPECT_EQ(parent.child(0), &t);
        if (keepWorld) {
            EXPECT_TRUE(near(t.position(), pos));
            EXPECT_TRUE(sameRotation(t.rotation(), rot));
            EXPECT_TRUE(near(t.lossyScale(), scale));
        } else {
            EXPECT_TRUE(near(t.localPosition(), pos));
            EXPECT_TRUE(sameRotation(t.localRotation(), rot));
            EXPECT_TRUE(near(t.localScale(), scale));
            EXPECT_TRUE(near(t.position(), parent.transformPoint(pos)));
        }
        // And back to a root.
        const Vec3 before = t.position();
        t.setParent(nullptr, true);
        EXPECT_EQ(t.parent(), nullptr);
        EXPECT_TRUE(near(t.position(), before));
        EXPECT_EQ(parent.childCount(), 0);
        // An object that becomes a root again goes to the end of the list.
        EXPECT_EQ(w.roots().back(), &t.gameObject());
    }
}

TEST_F(Placement, LookAtAndRotate) {
    Transform& t = make("Cam");
    t.setPosition({1, 1, 1});
    // The way to the target is (3, 4, 0), of length 5, so forward becomes (0.6, 0.8, 0).
    t.lookAt({4, 5, 1});
    EXPECT_TRUE(near(t.forward(), glm::normalize(Vec3(3, 4, 0))));
    EXPECT_NEAR(t.right().y, 0.0f, 1e-5f) << "no roll";
    t.lookAt({1, 9, 1});  // straight up
    EXPECT_TRUE(near(t.forward(), {0, 1, 0}));
    EXPECT_TRUE(finite(t.rotation()));
    // Taken while looking straight up, so keeping the rotation can be told apart from a fallback
    // to the identity, which lookRotation gives for a zero forward.
    const Quat held = t.rotation();
    t.lookAt({1, 1, 1});  // at itself: stays as it is
    EXPECT_TRUE(sameRotation(t.rotation(), held));

    // Under a turned parent the world forward still points at the target.
    Transform& parent = make("Rig");
    parent.setEulerAngles({0, 45, 20});
    Transform& child = make("Eye", &parent.gameObject());
    child.setLocalPosition({0, 1, 0});
    child.lookAt({10, 0, 0});
    // The direction is measured from the child's world position, which the turned parent has
    // shifted away from (0, 1, 0).
    EXPECT_TRUE(near(child.forward(), glm::normalize(Vec3(10, 0, 0) - child.position())));

    // Own frame against world frame.
    Transform& r = make("R");
    r.setEulerAngles({0, 90, 0});
    // After yaw 90 its own right is world -z, and a quarter turn about that takes forward from +x
    // to -y.
    r.rotate({1, 0, 0}, 90, true);  // pitch about its own right
    EXPECT_TRUE(near(r.forward(), {0, -1, 0}));
    // Back to the same start, so the second turn does not add to the first.
    r.setEulerAngles({0, 90, 0});
    r.rotate({1, 0, 0}, 90, false);  // about the world x: its forward lies on that axis
    EXPECT_TRUE(near(r.forward(), {1, 0, 0}));
}

TEST_F(Placement, PlacementFromCodeCountsAsTeleport) {
    Transform& t = make("Body");
    // Read again before each write, so every setter has to raise the count by itself. By how much
    // is left open.
    uint32_t v = t.userVersion();
    t.setPosition({1, 0, 0});
    EXPECT_GT(t.userVersion(), v);
    v = t.userVersion();
    t.setEulerAngles({0, 10, 0});
    EXPECT_GT(t.userVersion(), v);
    v = t.userVersion();
    // Moves the body without raising the count, which lets a reader of it tell simulated motion
    // from placement by code.
    t.setFromSimulation({3, 3, 3}, math::euler(0, 45, 0));
    EXPECT_EQ(t.userVersion(), v);
    EXPECT_TRUE(near(t.position(), {3, 3, 3}));
    EXPECT_TRUE(sameRotation(t.rotation(), math::euler(0, 45, 0)));
}

TEST(AngleHelpers, WrapAndDelta) {
    struct Case {
        float a, b, delta;
    };
    // The signed shorter way round: 350 to 10 is -340, plus a full turn is 20. An exact half turn
    // reads as +180, not -180.
    for (Case c : {Case{0, 90, 90}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{-720, 90, 90},
                   Case{45, 45, 0}}) {
        EXPECT_NEAR(math::deltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " -> " << c.b;
    }
    // -1e-6 plus 360 rounds to exactly 360 in a float, which would break the upper bound.
    // 359.99997 is the last float below it and must stay in range.
    for (float a : {-1e-6f, -360.0f, 720.0f, 359.99997f, -0.5f}) {
        const float w = math::wrap360(a);
        EXPECT_GE(w, 0.0f) << a;
        EXPECT_LT(w, 360.0f) << a;
    }
    // Goes half of the 20 degrees from 350 and gives 360, so the result is not wrapped back to 0.
    EXPECT_NEAR(math::lerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    // The factor 2 is cut to 1; without that the result would be 20.
    EXPECT_NEAR(math::lerp(0, 10, 2.0f), 10.0f, 0) << "clamped";
}

}  // namespace
