/*
 * Checks rigid bodies end to end on a running Bullet simulation. Scenes are built from game
 * objects, stepped in 0.02 s frames, and read back through transforms, velocities, ray hits and,
 * in a few places, the Bullet body itself. Poses travel both ways: a transform written by code
 * moves the body, and the simulated pose is written back to the transform, parents before
 * children. Several tests step once before they change a body, so that the change meets one
 * already in the simulation. Loops that build objects for each case destroy them before the next,
 * because the cases share the same place.
 */
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/physics/heightfield_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/plane_collider.h"
#include "physics_fixture.h"

namespace eng::testing {
namespace {

using RigidBodyTest = PhysicsTest;

// ---------------------------------------------------------------- at rest on each kind of ground

struct GroundCase {
    // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void(PhysicsTest&, World&)> build;  // ground surface at y = 0 around the origin
};

// PhysicsTest already derives from gtest's Test, so the parameter comes in through the separate
// interface instead of TestWithParam.
class GroundTest : public PhysicsTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundTest, DroppedBoxComesToRestOnTheGround) {
    GetParam().build(*this, world);
    // Near the origin the crate lies across the mesh's diagonal (x = z) and across the
    // heightfield's cell borders at x = 0 and z = 0. A false push from such an inner edge would
    // show as drift, tilt or turn in the checks below.
    GameObject* crate = box("Crate", {0.3f, 3, -0.2f}, {1, 1, 1}, 20);
    crate->transform().setEulerAngles({0, 30, 0});
    run(4);
    const Vec3 p = crate->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.x, 0.3f, 0.05f);
    EXPECT_NEAR(p.z, -0.2f, 0.05f);
    EXPECT_LT(glm::length(crate->getComponent<RigidBody>()->velocity()), 0.05f);
    // Still upright, still turned as it was dropped.
    EXPECT_GT(glm::dot(crate->transform().up(), math::kUp), 0.999f);
    EXPECT_NEAR(crate->transform().eulerAngles().y, 30, 1);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, GroundTest,
    ::testing::Values(
        GroundCase{"Tiles", [](PhysicsTest&, World& w) {
                       // Three tiles side by side cover x from -15 to 15. Each is 1 m thick and
                       // centred at -0.5, which puts its top at 0.
                       for (int x = -1; x <= 1; ++x) {
                           GameObject* t = w.createObject("Tile");
                           t->transform().setPosition({x * 10.0f, -0.5f, 0});
                           t->addComponent<BoxCollider>()->setSize({10, 1, 10});
                       }
                   }},
        GroundCase{"Plane", [](PhysicsTest&, World& w) { w.createObject("Ground")->addComponent<PlaneCollider>(); }},
        GroundCase{"Heightfield",
                   [](PhysicsTest&, World& w) {
                       GameObject* g = w.createObject("Terrain");
                       // The grid extends from its object's corner: 9 samples 5 m apart span 40 m,
                       // so -20 centres it on the origin.
                       g->transform().setPosition({-20, 0, -20});
                       g->addComponent<HeightfieldCollider>()->setGrid(9, 9, 5, std::vector<float>(81, 0.0f));
                   }},
        GroundCase{"Mesh",
                   [](PhysicsTest&, World& w) {
                       GameObject* g = w.createObject("Road");
                       // The index order makes both triangles face up. For 0, 2, 1 the cross
                       // product of the edges (40, 0, 40) and (40, 0, 0) points along +y.
                       g->addComponent<MeshCollider>()->setMesh(
                           {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}}, {0, 2, 1, 0, 3, 2});
                   }},
        GroundCase{"ScaledTiles", [](PhysicsTest&, World& w) {
                       // A 1 m box scaled to 40 x 1 x 40 by its parent.
                       GameObject* parent = w.createObject("Map");
                       parent->transform().setLocalScale({40, 1, 40});
                       GameObject* t = w.createObject("Tile", parent);
                       // The parent's vertical scale is 1, so half a metre down still puts the top
                       // at 0.
                       t->transform().setLocalPosition({0, -0.5f, 0});
                       t->addComponent<BoxCollider>();
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The load's scale of 2 turns the 1 m box into a 2 m one, so its centre rests at 1. A shape that
// ignored the parent's scale would rest at 0.5.
TEST_F(RigidBodyTest, BoxesOfScaledLoadsRestAtTheirScaledSize) {
    tiledGround();
    GameObject* load = world.createObject("Load");
    load->transform().setLocalScale({2, 2, 2});
    GameObject* item = box("Item", {0, 3, 0}, {1, 1, 1}, 10, load);
    run(3);
    EXPECT_NEAR(item->transform().position().y, 1.0f, 0.03f);
}

// ---------------------------------------------------------------- bodies under a moving parent

// A flat bed gliding along +x without gravity, with a kinematic box and a loose box above it.
class MovingParentTest : public PhysicsTest {
protected:
    // box() takes world positions, so both children are placed again in the bed's space before the
    // first step. The heights keep the three apart: the bed's top is at 1.1, the fixed box spans
    // 1.25 to 1.75 and the loose one starts at 2.75, so the fixed box can pass beneath it as the
    // bed moves.
    void SetUp() override {
        bed = box("Bed", {0, 1, 0}, {6, 0.2f, 3}, 1000);
        bedBody = bed->getComponent<RigidBody>();
        bedBody->setUseGravity(false);
        bedBody->setVelocity({4, 0, 0});
        fixed = box("Fixed", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 5, bed);
        fixed->transform().setLocalPosition({-1, 0.5f, 0});
        fixed->getComponent<RigidBody>()->setKinematic(true);
        loose = box("Loose", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 5, bed);
        loose->transform().setLocalPosition({1, 2, 0});
        loose->getComponent<RigidBody>()->setUseGravity(false);
    }
    GameObject* bed = nullptr;
    RigidBody* bedBody = nullptr;
    GameObject* fixed = nullptr;
    GameObject* loose = nullptr;
};

// The local position is checked after each step, not just at the end: a child lagging one step
// behind would be off by 4 * 0.02 = 0.08 m, far beyond the tolerance.
TEST_F(MovingParentTest, KinematicChildFollowsItsParentEveryStep) {
    for (int i = 0; i < 50; ++i) {
        world.frame(0.02f);
        const Vec3 local = fixed->transform().localPosition();
        ASSERT_NEAR(local.x, -1, 1e-4f) << "step " << i;
        ASSERT_NEAR(local.y, 0.5f, 1e-4f) << "step " << i;
        ASSERT_NEAR(local.z, 0, 1e-4f) << "step " << i;
    }
    EXPECT_NEAR(bed->transform().position().x, 4.0f, 0.05f);
    EXPECT_NEAR(fixed->transform().position().x, 3.0f, 0.05f);
    // Bullet carries the kinematic box along, with the bed's velocity.
    EXPECT_NEAR(fixed->getComponent<RigidBody>()->bulletBody()->getWorldTransform().getOrigin().x(), 3.0f, 0.05f);
    // Nothing set this velocity; it has to come from the motion the parent gave the box.
    EXPECT_NEAR(fixed->getComponent<RigidBody>()->velocity().x, 4.0f, 0.05f);
}

// The loose box hangs under the bed in the hierarchy but has its own dynamic body, so the parent's
// motion must not carry it. Its local x has to change to make up for that: 1 - 4 = -3.
TEST_F(MovingParentTest, DynamicChildIsSimulatedFreely) {
    run(1);
    // The bed moved 4 m away underneath; the loose box stayed where it was in the world.
    EXPECT_NEAR(bed->transform().position().x, 4.0f, 0.05f);
    EXPECT_NEAR(loose->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(loose->transform().localPosition().x, -3.0f, 0.05f);
    EXPECT_EQ(loose->parent(), bed);
}

TEST_F(RigidBodyTest, ParentsAreWrittenBackBeforeTheirChildrenWhateverTheOrderOfJoining) {
    // The child's body joins first, the parent's after it.
    GameObject* bed = world.createObject("Bed");
    GameObject* loose = box("Loose", {2, 3, 0}, {0.5f, 0.5f, 0.5f}, 5, bed);
    loose->getComponent<RigidBody>()->setUseGravity(false);
    // Lets the loose box join the simulation alone, before the bed has a body. If poses were
    // written back in joining order, the child would be placed first and then dragged along by the
    // bed's write, 0.08 m on each step.
    world.frame(0.02f);
    bed->addComponent<BoxCollider>()->setSize({6, 0.2f, 3});
    auto* bedBody = bed->addComponent<RigidBody>();
    bedBody->setUseGravity(false);
    bedBody->setVelocity({4, 0, 0});
    run(1);
    EXPECT_NEAR(bed->transform().position().x, 4.0f, 0.05f);
    EXPECT_NEAR(loose->transform().position().x, 2.0f, 1e-3f);
}

// After half a second the bed has slid 2 m under the loose box, so the local offset to be kept is
// not the one it started with. It must be taken at the moment of the switch.
TEST_F(MovingParentTest, MadeKinematicItFollowsFromThenOn) {
    run(0.5f);
    const Vec3 localThen = loose->transform().localPosition();
    loose->getComponent<RigidBody>()->setKinematic(true);
    run(0.5f);
    const Vec3 localNow = loose->transform().localPosition();
    EXPECT_NEAR(glm::length(localNow - localThen), 0, 1e-4f);
    // Dynamic again, it keeps the bed's speed it was carried at.
    loose->getComponent<RigidBody>()->setKinematic(false);
    run(0.1f);
    EXPECT_NEAR(loose->getComponent<RigidBody>()->velocity().x, 4.0f, 0.1f);
}

// The pusher's front face starts at x = -2.5, and 100 moves of 0.04 m bring it to 1.5. A 1 m crate
// kept in front of it must then have its centre near 2 or beyond. The pusher itself must end
// exactly where code put it, unmoved by gravity or by the crate.
TEST_F(RigidBodyTest, KinematicBodyMovedByCodePushesDynamicBodies) {
    tiledGround();
    GameObject* pusher = box("Pusher", {-3, 0.5f, 0}, {1, 1, 3}, 50);
    pusher->getComponent<RigidBody>()->setKinematic(true);
    GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
    for (int i = 0; i < 100; ++i) {
        pusher->transform().translate({0.04f, 0, 0});  // 2 m/s
        world.frame(0.02f);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 1.9f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
}

// ---------------------------------------------------------------- transforms moved by code

TEST_F(RigidBodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    // Moving the holder has to reach the body below it just as moving the car's own transform
    // does. Both cases end at x = 50, since the holder starts at the origin.
    struct Case {
        const char* what;
        bool moveParent;
    };
    for (const Case c : {Case{"own transform", false}, Case{"parent's transform", true}}) {
        SCOPED_TRACE(c.what);
        GameObject* holder = world.createObject("Holder");
        GameObject* car = box("Car", {0, 10, 0}, {2, 1, 4}, 100, holder);
        auto* body = car->getComponent<RigidBody>();
        body->setUseGravity(false);
        body->setVelocity({0, 0, 3});
        // Puts the body in the simulation and in motion first, so that the move below is a
        // teleport of a live body and not its first placement.
        run(0.2f);
        if (c.moveParent)
            holder->transform().setPosition({50, 0, 0});
        else
            car->transform().setPosition({50, 10, car->transform().position().z});
        world.frame(0.02f);
        EXPECT_NEAR(car->transform().position().x, 50, 1e-3f);
        EXPECT_NEAR(car->transform().position().y, 10, 1e-3f);
        EXPECT_NEAR(body->velocity().z, 3, 1e-4f);
        world.destroyImmediate(holder);
    }
}

TEST_F(RigidBodyTest, BodyDrivenByItsTransformStillFallsAndGetsPushed) {
    // The way traffic cars move: forward by transform each frame, a dynamic body all along.
    tiledGround();
    GameObject* car = box("Car", {0, 1.5f, 0}, {2, 1, 4}, 100);
    run(1);
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.03f);  // fell while driven
    for (int i = 0; i < 50; ++i) {
        // Each write restates the whole pose, height included, so the car must neither sink nor
        // climb while it is driven: 50 moves of 0.1 m give z = 5.
        car->transform().translate({0, 0, 0.1f});  // 5 m/s
        world.frame(0.02f);
    }
    EXPECT_NEAR(car->transform().position().z, 5, 0.1f);
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.03f);
    // A heavy body rams it from the side.
    GameObject* truck = box("Truck", {-6, 1, car->transform().position().z}, {2, 2, 5}, 8000);
    // The faces start 4 m apart, which takes about a third of a second at 12 m/s. The car is no
    // longer driven by then, so its sideways move comes from the hit alone.
    truck->getComponent<RigidBody>()->setVelocity({12, 0, 0});
    run(1);
    EXPECT_GT(car->transform().position().x, 2);
}

// ---------------------------------------------------------------- activation

TEST_F(RigidBodyTest, DeactivatedBodyTakesNoPartInCollisions) {
    tiledGround();
    GameObject* below = box("Below", {0, 0.5f, 0}, {1, 1, 1}, 10);
    below->addComponent<ContactLog>();
    // Brings Below into the simulation, so that deactivating it has to take out a live body.
    run(0.5f);
    below->setActive(false);
    GameObject* dropped = box("Dropped", {0, 3, 0}, {1, 1, 1}, 10);
    auto* droppedLog = dropped->addComponent<ContactLog>();
    run(2);
    // With Below still solid, the dropped box would have come to rest on top of it, at 1.5.
    EXPECT_NEAR(dropped->transform().position().y, 0.5f, 0.03f) << "landed on the ground, not on Below";
    EXPECT_EQ(droppedLog->count("collision", "Below"), 0);
    EXPECT_EQ(below->getComponent<ContactLog>()->count("collision", "Dropped"), 0);
    RaycastHit hit;
    // Both boxes now occupy the same place, so the ray also shows that queries pass over the
    // inactive one.
    EXPECT_TRUE(physics->raycast({5, 0.5f, 0}, {-1, 0, 0}, 10, hit));
    EXPECT_EQ(hit.name(), "Dropped");
}

TEST_F(RigidBodyTest, ReactivatedBodyComesBackAtItsPlacementAtRest) {
    tiledGround();
    GameObject* crate = box("Crate", {0, 5, 0}, {1, 1, 1}, 10);
    run(0.5f);  // falling
    crate->setActive(false);
    // An inactive object has no Bullet body at all, so the pointer must not be kept across
    // setActive.
    EXPECT_EQ(crate->getComponent<RigidBody>()->bulletBody(), nullptr);
    crate->transform().setPosition({8, 0.5f, 3});
    run(0.5f);
    crate->setActive(true);
    // It was falling at about 4.9 m/s when it was put away; that speed must not return with it.
    EXPECT_EQ(glm::length(crate->getComponent<RigidBody>()->velocity()), 0);
    world.frame(0.02f);
    EXPECT_NEAR(crate->transform().position().x, 8, 1e-3f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    // Leaves room for one step of gravity, 9.81 * 0.02 = 0.2 m/s.
    EXPECT_LT(glm::length(crate->getComponent<RigidBody>()->velocity()), 0.3f);
}

TEST_F(RigidBodyTest, DisabledColliderIsLeftOutOfItsBody) {
    tiledGround();
    GameObject* bed = box("Bed", {0, 1, 0}, {4, 0.2f, 4}, 0);  // static
    GameObject* crate = box("Crate", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 10);
    // Long enough for the crate to land and then lie still until Bullet puts it to sleep, which
    // the rest of the test depends on. It rests at the bed's top, 1.1, plus its half height of
    // 0.25.
    run(3);
    EXPECT_NEAR(crate->transform().position().y, 1.35f, 0.03f);
    EXPECT_TRUE(crate->getComponent<RigidBody>()->isSleeping());
    // The bed goes from under a sleeping crate: the crate wakes and falls.
    bed->getComponent<BoxCollider>()->setEnabled(false);
    run(1);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
}

TEST_F(RigidBodyTest, BodyWithoutColliderFallsAndTouchesNothing) {
    tiledGround();
    GameObject* o = world.createObject("Ghost");
    o->transform().setPosition({0, 2, 0});
    auto* body = o->addComponent<RigidBody>();
    // One second of free fall covers about 4.9 m, from 2 to roughly -2.9, straight through the
    // ground whose top is at 0.
    run(1);
    EXPECT_LT(o->transform().position().y, -2);
    EXPECT_LT(body->velocity().y, -9);
}

TEST_F(RigidBodyTest, ComponentsActiveBeforeTheSystemJoinAtItsFirstStep) {
    World other;
    GameObject* ground = other.createObject("Ground");
    ground->addComponent<PlaneCollider>();
    GameObject* crate = other.createObject("Crate");
    crate->transform().setPosition({0, 2, 0});
    crate->addComponent<BoxCollider>();
    crate->addComponent<RigidBody>();
    // Added last on purpose: the components above became active with no physics system to join, so
    // the system has to pick them up itself.
    auto& sys = other.addSystem<PhysicsSystem>();
    // Steps this world directly, because run() advances the fixture's own.
    for (int i = 0; i < 100; ++i) other.frame(0.02f);
    EXPECT_EQ(sys.bodyCount(), 1u);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

// ---------------------------------------------------------------- settings

TEST_F(RigidBodyTest, ConstraintsFreezeTheirAxes) {
    struct Case {
        const char* name;
        int bits;
        Vec3 expectedMove;  // over 0.5 s from velocity (2, 0, 0) under gravity
    };
    // Half of g times t squared, with t = 0.5 s: about 1.23 m.
    const float fall = 0.5f * 9.81f * 0.25f;
    for (const Case c : {Case{"none", RigidBody::None, {1, -fall, 0}},
                         Case{"all", RigidBody::FreezeAll, {0, 0, 0}},
                         Case{"position y", RigidBody::FreezePositionY, {1, 0, 0}},
                         Case{"position x", RigidBody::FreezePositionX, {0, -fall, 0}}}) {
        SCOPED_TRACE(c.name);
        GameObject* o = box("Falling", {0, 50, 0}, {1, 1, 1}, 10);
        auto* body = o->getComponent<RigidBody>();
        body->setAngularVelocity({0, 0, 3});
        world.frame(0.02f);
        // Set after the first step, which wipes out the downward speed gravity has just added, and
        // before the constraints, so that freezing x has to cancel a motion already under way.
        body->setVelocity({2, 0, 0});
        body->setConstraints(c.bits);
        const Vec3 start = o->transform().position();
        const Quat turnStart = o->transform().rotation();
        run(0.5f);
        const Vec3 moved = o->transform().position() - start;
        EXPECT_NEAR(moved.x, c.expectedMove.x, 0.05f);
        // Stepping overshoots the formula: 25 steps that add speed before moving fall 9.81 *
        // 0.0004 * 325 = 1.275 m, about 0.05 more. The tolerance allows for that.
        EXPECT_NEAR(moved.y, c.expectedMove.y, 0.08f);
        EXPECT_NEAR(moved.z, c.expectedMove.z, 0.01f);
        if (c.bits & RigidBody::FreezeRotationZ) {
            // A quaternion and its negative are the same turn, hence the absolute value of the dot
            // product.
            EXPECT_GT(std::fabs(glm::dot(turnStart, o->transform().rotation())), 0.99999f);
        }
        world.destroyImmediate(o);
    }
}

TEST_F(RigidBodyTest, ReleasingConstraintsLetsTheBodyMoveAgain) {
    GameObject* o = box("Held", {0, 10, 0}, {1, 1, 1}, 10);
    auto* body = o->getComponent<RigidBody>();
    run(0.2f);
    body->freezeAll();
    EXPECT_EQ(glm::length(body->velocity()), 0);
    run(0.5f);
    const float heldAt = o->transform().position().y;
    body->releaseAll();
    run(0.5f);
    // Half a second of free fall is about 1.23 m, so passing 1 m shows that the body really fell
    // and did not just twitch.
    EXPECT_LT(o->transform().position().y, heldAt - 1);
}

TEST_F(RigidBodyTest, ForcesFollowTheirModes) {
    struct Case {
        const char* name;
        RigidBody::ForceMode mode;
        Vec3 push;
        Vec3 velocityAfterOneStep;  // mass 4 kg, no gravity, from rest
    };
    using M = RigidBody::ForceMode;
    // Impulse and force are divided by the mass, the other two are not; force and acceleration
    // also act over the step's 0.02 s. So 8 / 4 = 2, 3 stays 3, 400 / 4 * 0.02 = 2 and 50 * 0.02 =
    // 1.
    for (const Case c : {Case{"impulse", M::Impulse, {8, 0, 0}, {2, 0, 0}},
                         Case{"velocity change", M::VelocityChange, {0, 3, 0}, {0, 3, 0}},
                         Case{"force", M::Force, {0, 0, 400}, {0, 0, 2}},  // 100 m/s2 for 0.02 s
                         Case{"acceleration", M::Acceleration, {50, 0, 0}, {1, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        GameObject* o = box("Pushed", {0, 0, 0}, {1, 1, 1}, 4);
        auto* body = o->getComponent<RigidBody>();
        body->setUseGravity(false);
        world.frame(0.02f);
        body->addForce(c.push, c.mode);
        world.frame(0.02f);
        const Vec3 v = body->velocity();
        EXPECT_NEAR(v.x, c.velocityAfterOneStep.x, 1e-3f);
        EXPECT_NEAR(v.y, c.velocityAfterOneStep.y, 1e-3f);
        EXPECT_NEAR(v.z, c.velocityAfterOneStep.z, 1e-3f);
        world.destroyImmediate(o);
    }
}

TEST_F(RigidBodyTest, DragSlowsExponentially) {
    GameObject* o = box("Sliding", {0, 0, 0}, {1, 1, 1}, 1);
    auto* body = o->getComponent<RigidBody>();
    body->setUseGravity(false);
    body->setDrag(1);
    body->setVelocity({10, 0, 0});
    run(1);
    // The exact decay gives 3.68 m/s. Taking off 2 % on each of the 50 steps would give 3.64,
    // which the tolerance accepts too.
    EXPECT_NEAR(body->velocity().x, 10 * std::exp(-1.0f), 0.1f);
}

TEST_F(RigidBodyTest, MassIsRefusedWhenNotPositive) {
    GameObject* o = box("Crate", {0, 0, 0}, {1, 1, 1}, 3);
    auto* body = o->getComponent<RigidBody>();
    // NaN compares false with everything, so a plain test for a mass at or below zero would let it
    // through.
    for (float bad : {0.0f, -2.0f, NAN}) {
        errors.clear();
        body->setMass(bad);
        EXPECT_EQ(body->mass(), 3);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Crate"), std::string::npos) << errors[0];
    }
    // The refused value never reached Bullet.
    world.frame(0.02f);
    // Bullet stores the inverse of the mass, 1/3 here.
    EXPECT_NEAR(1.0f / body->bulletBody()->getInvMass(), 3, 1e-4f);
}

TEST_F(RigidBodyTest, MassChangeOnALiveBodyChangesItsResponse) {
    GameObject* o = box("Car", {0, 0, 0}, {2, 1, 4}, 1000);
    auto* body = o->getComponent<RigidBody>();
    body->setUseGravity(false);
    world.frame(0.02f);
    body->setMass(100);
    body->addForce({500, 0, 0}, RigidBody::ForceMode::Impulse);
    // Read with no step in between: both the new mass and the impulse must act at once. 500 / 100
    // gives 5 m/s, where the old mass would give 0.5.
    EXPECT_NEAR(body->velocity().x, 5, 1e-3f);
}

TEST_F(RigidBodyTest, LoweredCentreOfMassKeepsTheObjectPlacement) {
    tiledGround();
    GameObject* chassis = box("Chassis", {0, 2, 0}, {2, 1, 4}, 500);
    chassis->getComponent<RigidBody>()->setCenterOfMass({0, -0.4f, 0});
    run(2);
    EXPECT_NEAR(chassis->transform().position().y, 0.5f, 0.03f);
    EXPECT_GT(glm::dot(chassis->transform().up(), math::kUp), 0.999f);
    const btVector3 com = chassis->getComponent<RigidBody>()->bulletBody()->getCenterOfMassPosition();
    EXPECT_NEAR(com.y(), 0.1f, 0.03f);
}

TEST_F(RigidBodyTest, LowCentreOfMassRightsATiltedBody) {
    struct Case {
        float comY;
        bool rightsItself;
    };
    for (const Case c : {Case{-0.45f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.comY);
        GameObject* ground = world.createObject("Ground");
        ground->addComponent<PlaneCollider>();
        // A tall narrow block leaning 35 degrees: past its tipping point unless weighted low.
        GameObject* post = box("Post", {0, 1.2f, 0}, {0.6f, 2, 0.6f}, 50);
        post->transform().setEulerAngles({0, 0, 35});
        // comY is a fraction of the 2 m height. Centred, the post tips past atan(0.3 / 1), about
        // 17 degrees; with the weight 0.9 m lower, 0.1 m above the base, it tips only past
        // atan(0.3 / 0.1), about 72. The 35 degree lean lies between the two.
        post->getComponent<RigidBody>()->setCenterOfMass({0, c.comY * 2, 0});
        run(4);
        // Within about 11 degrees of vertical; a post lying on its side gives a value near 0.
        const bool upright = glm::dot(post->transform().up(), math::kUp) > 0.98f;
        EXPECT_EQ(upright, c.rightsItself);
        world.destroyImmediate(post);
        world.destroyImmediate(ground);
    }
}

// At 120 m/s the pellet covers 2.4 m a step, so its centre goes 0, 2.4, 4.8, 7.2 and never
// overlaps the wall between 4.95 and 5.05. Without the sweep between poses there is no contact to
// find.
TEST_F(RigidBodyTest, ContinuousCollisionKeepsSmallFastBodiesFromTunnelling) {
    struct Case {
        bool ccd;
        bool stopsAtWall;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.ccd ? "ccd" : "no ccd");
        GameObject* wall = box("Wall", {0, 0, 5}, {4, 4, 0.1f}, 0);
        GameObject* pellet = box("Pellet", {0, 0, 0}, {0.1f, 0.1f, 0.1f}, 0.2f);
        auto* body = pellet->getComponent<RigidBody>();
        body->setUseGravity(false);
        if (c.ccd) {
            // The sweep starts once a step's motion exceeds this distance, which 2.4 m does by
            // far. The swept sphere's radius below stays within the pellet's half size of 0.05.
            body->setCcdMotionThreshold(0.05f);
            body->setCcdSweptSphereRadius(0.04f);
        }
        body->setVelocity({0, 0, 120});
        run(0.2f);
        EXPECT_EQ(pellet->transform().position().z < 5, c.stopsAtWall) << pellet->transform().position().z;
        world.destroyImmediate(wall);
        world.destroyImmediate(pellet);
    }
}

TEST_F(RigidBodyTest, CompoundBodyRestsOnAllItsBoxes) {
    tiledGround();
    // A bar of two 1 m cubes 3 m apart, held by an object with no collider of its own.
    GameObject* bar = world.createObject("Bar");
    bar->transform().setPosition({0, 2, 0});
    bar->addComponent<RigidBody>()->setMass(20);
    // A mass of 0 adds no RigidBody, so both cubes become parts of the bar's body. The positions
    // are in world space, hence the height of 2 again.
    box("Left", {-1.5f, 2, 0}, {1, 1, 1}, 0, bar);
    box("Right", {1.5f, 2, 0}, {1, 1, 1}, 0, bar);
    run(2);
    EXPECT_NEAR(bar->transform().position().y, 0.5f, 0.03f);
    EXPECT_GT(glm::dot(bar->transform().up(), math::kUp), 0.999f);
    EXPECT_EQ(physics->bodyCount(), 1u);
    EXPECT_EQ(bar->getComponentInChildren<BoxCollider>()->attachedRigidBody(), bar->getComponent<RigidBody>());
    // A child collider removed leaves the body's shape at once.
    world.destroyImmediate(world.find("Bar/Right"));
    RaycastHit hit;
    // Both rays are cast before any further step, while the bar, now held up at one end, is still
    // in place.
    ASSERT_TRUE(physics->raycast({1.5f, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.name(), "Ground");
    ASSERT_TRUE(physics->raycast({-1.5f, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.name(), "Left");
}

// A collider belongs to the nearest body at or above it in the hierarchy. The crate's box is
// therefore its own body's at first and passes to the truck's when that body is removed.
TEST_F(RigidBodyTest, ChildWithItsOwnBodyIsNotPartOfTheParentsShape) {
    GameObject* truck = box("Truck", {0, 0, 0}, {2, 1, 4}, 1000);
    truck->getComponent<RigidBody>()->setUseGravity(false);
    GameObject* crate = box("Crate", {0, 5, 0}, {1, 1, 1}, 10, truck);
    world.frame(0.02f);
    EXPECT_EQ(physics->bodyCount(), 2u);
    EXPECT_EQ(crate->getComponent<BoxCollider>()->attachedRigidBody(), crate->getComponent<RigidBody>());
    EXPECT_EQ(truck->getComponent<BoxCollider>()->attachedRigidBody(), truck->getComponent<RigidBody>());
    // Without its own body the crate's box joins the truck's and rides with it.
    crate->removeComponent(crate->getComponent<RigidBody>());
    run(0.04f);  // removed at the end of one frame, out of the simulation in the next
    EXPECT_EQ(crate->getComponent<BoxCollider>()->attachedRigidBody(), truck->getComponent<RigidBody>());
    EXPECT_EQ(physics->bodyCount(), 1u);
}

// Bullet's heightfield shape is meant for static ground, so one hung below a body is refused. Five
// steps must give a single error naming the object by its path, and the shape must not slip in as
// a standalone collider instead.
TEST_F(RigidBodyTest, StaticOnlyShapesUnderABodyAreRefused) {
    GameObject* o = box("Lorry", {0, 0, 0}, {2, 1, 4}, 100);
    GameObject* part = world.createObject("Terrain", o);
    part->addComponent<HeightfieldCollider>();
    run(0.1f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Lorry/Terrain"), std::string::npos) << errors[0];
    EXPECT_EQ(physics->standaloneCount(), 0u);
}

TEST_F(RigidBodyTest, SameSceneGivesTheSameResultEveryRun) {
    auto simulate = [](std::vector<Vec3>& out) {
        // Each run gets a world of its own, so nothing such as cached contacts or the order of
        // bodies carries over from the first.
        World w;
        registerPhysicsTypes();
        w.addSystem<PhysicsSystem>();
        w.createObject("Ground")->addComponent<PlaneCollider>();
        std::vector<GameObject*> crates;
        for (int i = 0; i < 12; ++i) {
            GameObject* o = w.createObject("Crate");
            // Uneven offsets and turns make the tower topple, which gives many contacts whose
            // order could change the result. The last crate starts at 1 + 11 * 1.1 = 13.1 m.
            o->transform().setPosition({(i % 3) * 0.4f, 1 + i * 1.1f, (i % 2) * 0.3f});
            o->transform().setEulerAngles({i * 7.0f, i * 13.0f, 0});
            o->addComponent<BoxCollider>();
            o->addComponent<RigidBody>();
            crates.push_back(o);
        }
        for (int i = 0; i < 200; ++i) w.frame(0.02f);
        for (GameObject* o : crates) out.push_back(o->transform().position());
    };
    std::vector<Vec3> first, second;
    simulate(first);
    simulate(second);
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, without a tolerance: the promise is the same floats, not similar ones.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "crate " << i;
    // The stack did fall about, so the comparison means something.
    EXPECT_LT(first.back().y, 5);
}

TEST_F(RigidBodyTest, TimeScaleSlowsTheSimulation) {
    GameObject* o = box("Falling", {0, 100, 0}, {1, 1, 1}, 1);
    world.time().scale = 0.5f;
    run(1);  // 0.5 s of game time
    EXPECT_NEAR(o->getComponent<RigidBody>()->velocity().y, -9.81f * 0.5f, 0.05f);
    // The 50 frames now add up to 0.0001 s of game time, far less than one 0.02 s step, so the
    // height must stay exactly the same.
    world.time().scale = 0.0001f;
    const float y = o->transform().position().y;
    run(1);
    EXPECT_EQ(o->transform().position().y, y);
}

}  // namespace
}  // namespace eng::testing

namespace eng::testing {
namespace {

TEST_F(PhysicsTest, ABodyThatGetsANaNGoesBackToItsLastSoundPoseWithOneLogLine) {
    std::vector<std::string> warnings;
    // Replaces the fixture's sink, so this test collects warnings and the errors list stays empty
    // whatever is logged.
    log::setSink([&](log::Level level, const std::string& line) {
        if (level == log::Level::Warn) warnings.push_back(line);
    });
    tiledGround();
    GameObject* crate = box("Crate", {0, 5, 0}, {1, 1, 1}, 10);
    // Stands well away from the crate to show whether a broken value spreads through the solver to
    // other bodies.
    GameObject* other = box("Other", {8, 0.5f, 8}, {1, 1, 1}, 10);
    run(0.2f);
    const Vec3 sound = crate->transform().position();
    ASSERT_LT(sound.y, 5.0f) << "it was falling";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vec3 velocity, spin;
    };
    // The cases run on the same crate: the first breaks it in mid fall, the second when it already
    // lies on the ground. The second must add no further warning.
    for (const Case& c : {Case{"NaN speed", {nan, 0, 0}, {0, 0, 0}}, Case{"infinite spin", {0, 0, 0}, {0, INFINITY, 0}}}) {
        SCOPED_TRACE(c.what);
        const Vec3 before = crate->transform().position();
        crate->getComponent<RigidBody>()->setVelocity(c.velocity);
        crate->getComponent<RigidBody>()->setAngularVelocity(c.spin);
        // Exactly one step, so the last sound pose is the one held in before.
        run(0.02f);
        const Vec3 p = crate->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(p.y, before.y, 1e-3f) << "put back where it was before the broken step";
        EXPECT_EQ(crate->getComponent<RigidBody>()->velocity(), Vec3(0, 0, 0));
        // The first case falls from about 4.78 m down to 0.5, which takes some 0.93 s and so just
        // fits.
        run(1.0f);
        EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.1f) << "then it falls and rests as ever";
        EXPECT_NEAR(other->transform().position().y, 0.5f, 0.1f) << "the others never saw the NaN";
    }
    EXPECT_EQ(warnings.size(), 1u) << "one line for the body";
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("Crate"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace eng::testing
