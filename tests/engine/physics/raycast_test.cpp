#include "engine/physics/raycast.h"

#include <cmath>
#include <vector>

#include "engine/physics/heightfield_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/plane_collider.h"
#include "physics_fixture.h"

namespace eng::testing {
namespace {

// Three boxes in a row along +z, 1 m cubes at z = 5 (static), 10 (dynamic) and 15 (static).
class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        nearBox = box("Near", {0, 0, 5}, {1, 1, 1}, 0);
        nearBox->setTag("Pricep");
        middle = box("Middle", {0, 0, 10}, {1, 1, 1}, 3);
        middle->getComponent<RigidBody>()->setUseGravity(false);
        middle->setTag("CarAI");
        box("Far", {0, 0, 15}, {1, 1, 1}, 0);
    }
    bool cast(const Vec3& from, const Vec3& dir, float reach, const physics::RaycastFilter& f = {}) {
        hit = {};
        return physics::raycast(from, dir, reach, hit, f);
    }
    GameObject* nearBox = nullptr;
    GameObject* middle = nullptr;
    RaycastHit hit;
};

TEST_F(RaycastTest, ReturnsTheNearestCollider) {
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_EQ(hit.gameObject, nearBox);
    EXPECT_EQ(hit.collider, nearBox->getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.name(), "Near");
    EXPECT_EQ(hit.tag(), "Pricep");
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

    // From behind the near box the dynamic one is nearest; direction length does not matter.
    ASSERT_TRUE(cast({0, 0, 7}, {0, 0, 20}, 100));
    EXPECT_EQ(hit.name(), "Middle");
    EXPECT_EQ(hit.rigidbody, middle->getComponent<RigidBody>());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    // Backwards from the far side.
    ASSERT_TRUE(cast({0, 0, 30}, {0, 0, -1}, 100));
    EXPECT_EQ(hit.name(), "Far");
    EXPECT_NEAR(hit.normal.z, 1, 1e-4f);
}

TEST_F(RaycastTest, MissesWhatIsOutOfReachOrAside) {
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 1}, 4.4f));
    EXPECT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 4.6f));
    EXPECT_FALSE(cast({0, 2, 0}, {0, 0, 1}, 100));
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 1}, 0));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RaycastTest, FiltersLayersTriggersBodiesAndCallers) {
    GameObject* zone = box("Zone", {0, 0, 2}, {3, 3, 1}, 0);
    zone->getComponent<BoxCollider>()->setTrigger(true);
    struct Case {
        const char* name;
        std::function<void(physics::RaycastFilter&)> setUp;
        const char* expected;
    };
    const Case cases[] = {
        {"triggers are skipped by default", [](physics::RaycastFilter&) {}, "Near"},
        {"triggers when asked", [](physics::RaycastFilter& f) { f.hitTriggers = true; }, "Zone"},
        {"layer left out of the mask",
         [&](physics::RaycastFilter& f) { f.layerMask = physics::kDefaultRaycastLayers & ~(1u << 8); }, "Middle"},
        {"a body skipped", [&](physics::RaycastFilter& f) {
             f.layerMask = physics::kDefaultRaycastLayers & ~(1u << 8);
             f.ignoreBody = middle->getComponent<RigidBody>();
         }, "Far"},
        {"the caller refuses a collider",
         [](physics::RaycastFilter& f) { f.accept = [](const Collider& c) { return c.gameObject().name() != "Near"; }; },
         "Middle"},
    };
    nearBox->setLayer(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        physics::RaycastFilter f;
        c.setUp(f);
        ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100, f));
        EXPECT_EQ(hit.name(), c.expected);
    }
    // The layer that default casts skip.
    nearBox->setLayer(physics::kIgnoreRaycastLayer);
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_EQ(hit.name(), "Middle");
}

TEST_F(RaycastTest, SeesTheSceneAsCodeLeftIt) {
    // Created, moved and deactivated since the last step: the ray sees each change at once.
    GameObject* fresh = box("Fresh", {0, 0, 3}, {1, 1, 1}, 0);
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_EQ(hit.gameObject, fresh);
    fresh->transform().setPosition({0, 0, 8});
    middle->transform().setPosition({0, 0, 6.5f});
    nearBox->setActive(false);
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100));
    EXPECT_EQ(hit.gameObject, middle);
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
}

// Rays that pass far from bodies code moved leave them for later; a later ray, or the step,
// still meets each where code put it, turned or not, and never where it was.
TEST_F(RaycastTest, BodiesMovedAwayFromARayAreStillWhereCodePutThemForTheNext) {
    struct Move {
        Vec3 to;
        float yaw;
    };
    const std::vector<Move> moves{{{0, 0, 10}, 0}, {{40, 0, 10}, 0}, {{0, 0, -30}, 45}, {{3, 0, 10}, 90}};
    GameObject* lift = box("Lift", {20, 0, 20}, {4, 0.5f, 1}, 3);
    lift->getComponent<RigidBody>()->setUseGravity(false);
    for (const Move& m : moves) {
        SCOPED_TRACE(m.to.x + m.to.z);
        const Vec3 was = middle->transform().position();
        middle->transform().setPositionAndRotation(m.to, math::euler(0, m.yaw, 0));
        lift->transform().setPositionAndRotation(m.to + Vec3(0, 3, 0), math::euler(0, m.yaw, 0));
        // A ray far from both, then one through the old place, then ones through the new.
        EXPECT_FALSE(cast({100, 50, 100}, {0, -1, 0}, 10));
        if (glm::distance(was, m.to) > 3) {
            EXPECT_FALSE(cast(was + Vec3(0, 5, 0), {0, -1, 0}, 4.8f)) << "the place it left is empty";
        }
        ASSERT_TRUE(cast(m.to + Vec3(0, 5, 0), {0, -1, 0}, 10));
        EXPECT_EQ(hit.gameObject, lift);
        EXPECT_NEAR(hit.point.y, 3.25f, 1e-3f);
        // The lift's long side (4 m) turns with it: its end is met only where it now points.
        const Vec3 end = m.to + math::euler(0, m.yaw, 0) * Vec3(1.8f, 0, 0);
        ASSERT_TRUE(cast(end + Vec3(0, 10, 0), {0, -1, 0}, 7));
        EXPECT_EQ(hit.gameObject, lift);
        world.frame(0.02f);
        ASSERT_TRUE(cast(m.to + Vec3(0, 1, 0), {0, -1, 0}, 2));
        EXPECT_EQ(hit.gameObject, middle);
    }
}

// A body a ray left waiting may leave the simulation (a pooled car put away, a destroyed one)
// before the step that would have synced it; the sanitizer build checks nothing is touched.
TEST_F(RaycastTest, ABodyLeftWaitingByARayCanGoBeforeTheStep) {
    middle->transform().setPosition({0, 0, 40});
    EXPECT_FALSE(cast({100, 50, 100}, {0, -1, 0}, 10));
    middle->setActive(false);
    world.frame(0.02f);
    EXPECT_FALSE(cast({0, 5, 40}, {0, -1, 0}, 10));
    middle->setActive(true);
    middle->transform().setPosition({0, 0, 50});
    EXPECT_FALSE(cast({100, 50, 100}, {0, -1, 0}, 10));
    world.destroy(middle);
    world.frame(0.02f);
    world.frame(0.02f);
    EXPECT_FALSE(cast({0, 5, 50}, {0, -1, 0}, 10));
}

TEST_F(RaycastTest, HitsThePartOfACompoundBody) {
    GameObject* truck = world.createObject("Truck");
    truck->transform().setPosition({10, 0, 0});
    truck->addComponent<RigidBody>()->setUseGravity(false);
    box("Cab", {10, 0, 2}, {2, 2, 1}, 0, truck)->setTag("TruckBody");
    box("Bed", {10, 0, -2}, {2, 1, 3}, 0, truck);
    ASSERT_TRUE(cast({10, 5, 2}, {0, -1, 0}, 10));
    EXPECT_EQ(hit.name(), "Cab");
    EXPECT_EQ(hit.tag(), "TruckBody");
    EXPECT_EQ(hit.rigidbody, truck->getComponent<RigidBody>());
    EXPECT_NEAR(hit.point.y, 1, 1e-3f);
    ASSERT_TRUE(cast({10, 5, -2}, {0, -1, 0}, 10));
    EXPECT_EQ(hit.name(), "Bed");
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(RaycastTest, ReportsBadCallsOnce) {
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 0}, 10));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no direction"), std::string::npos);
    errors.clear();
    World bare;  // the current world now, without physics
    EXPECT_FALSE(cast({0, 0, 0}, {0, 0, 1}, 10));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no PhysicsSystem"), std::string::npos);
}

// ---------------------------------------------------------------- ground shapes

TEST_F(PhysicsTest, RaysFindTheGroundOfEachShapeWhereItIs) {
    // A slope rising 1 m per 10 m along +x, from x = 0 to 40, over z = 0..40, three ways.
    const int n = 5;
    std::vector<float> heights;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) heights.push_back(x * 1.0f);
    GameObject* terrain = world.createObject("Terrain");
    terrain->addComponent<HeightfieldCollider>()->setGrid(n, n, 10, heights);

    GameObject* road = world.createObject("Road");
    road->transform().setPosition({0, 0, 100});
    road->addComponent<MeshCollider>()->setMesh({{0, 0, 0}, {40, 4, 0}, {40, 4, 40}, {0, 0, 40}}, {0, 2, 1, 0, 3, 2});

    GameObject* plane = world.createObject("Flat");
    plane->transform().setPosition({0, -5, 0});
    plane->addComponent<PlaneCollider>();

    struct Case {
        Vec3 from;
        const char* name;
        float y;
    };
    for (const Case& c : {Case{{5, 20, 5}, "Terrain", 0.5f}, Case{{25, 20, 33}, "Terrain", 2.5f},
                          Case{{39, 20, 1}, "Terrain", 3.9f}, Case{{20, 20, 120}, "Road", 2.0f},
                          Case{{-10, 20, 5}, "Flat", -5.0f}, Case{{1000, 20, -3000}, "Flat", -5.0f}}) {
        SCOPED_TRACE(c.from.x);
        RaycastHit hit;
        ASSERT_TRUE(physics::raycast(c.from, {0, -1, 0}, 100, hit));
        EXPECT_EQ(hit.name(), c.name);
        EXPECT_NEAR(hit.point.y, c.y, 0.01f);
        EXPECT_GT(hit.normal.y, 0.99f);
    }
    EXPECT_TRUE(errors.empty());
}

// A level places its static world in one batch, and the broadphase's tree of still objects is
// built again once they have settled there: rays, resting bodies and later moves still meet
// every part of it.
TEST_F(PhysicsTest, AWorldPlacedInOneBatchIsFoundWhereItIsAfterItsTreeIsRebuilt) {
    constexpr int kSide = 12;  // 144 posts, well past the batch that starts a rebuild
    std::vector<GameObject*> posts;
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) posts.push_back(box("Post", {x * 3.0f, 1, z * 3.0f}, {1, 2, 1}, 0));
    GameObject* crate = box("Crate", {6, 4, 6}, {0.5f, 0.5f, 0.5f}, 1);
    run(1);
    RaycastHit hit;
    for (size_t i = 0; i < posts.size(); ++i) {
        const Vec3 at = posts[i]->transform().position();
        ASSERT_TRUE(physics::raycast(at + Vec3(0, 10, 0), {0, -1, 0}, 20, hit)) << "post " << i;
        const bool underCrate = i == 2 * kSide + 2;
        EXPECT_EQ(hit.gameObject, underCrate ? crate : posts[i]) << "post " << i;
        EXPECT_NEAR(hit.point.y, underCrate ? 2.5f : 2, 0.02f) << "post " << i;
    }
    EXPECT_NEAR(crate->transform().position().y, 2.25f, 0.02f) << "the crate rests on its post";

    // A post moved by code after the rebuild is met at its new place, and not at its old one.
    posts[5]->transform().setPosition({100, 1, 100});
    EXPECT_TRUE(physics::raycast({100, 10, 100}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject, posts[5]);
    EXPECT_FALSE(physics::raycast(Vec3(0, 10, 15), {0, -1, 0}, 20, hit));
    run(0.5f);
    EXPECT_TRUE(physics::raycast({100, 10, 100}, {0, -1, 0}, 20, hit));
    EXPECT_TRUE(errors.empty());
}

// Moves reach the physics only where it watches something at or below the moved transform: a
// collider hung under another object after it joined moves with its new parent, not its old one,
// and so does a body hung there.
TEST_F(PhysicsTest, ACollidersMovesFollowItsNewParentAfterItIsHungElsewhere) {
    GameObject* oldParent = world.createObject("Old");
    GameObject* newParent = world.createObject("New");
    GameObject* post = box("Post", {0, 1, 0}, {1, 2, 1}, 0, oldParent);
    GameObject* crate = box("Crate", {0, 1, 30}, {1, 1, 1}, 1, oldParent);
    crate->getComponent<RigidBody>()->setUseGravity(false);
    run(0.1f);
    post->setParent(newParent);
    crate->setParent(newParent);
    newParent->transform().setPosition({20, 0, 0});
    oldParent->transform().setPosition({-20, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast({20, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject, post);
    EXPECT_FALSE(physics::raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_FALSE(physics::raycast({-20, 10, 0}, {0, -1, 0}, 20, hit));
    ASSERT_TRUE(physics::raycast({20, 10, 30}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject, crate);
    run(0.1f);
    EXPECT_NEAR(crate->transform().position().x, 20, 1e-3f);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace eng::testing
