/*
 * Checks that the pool hands sleeping copies of a prefab out again, keeps its counts right and
 * copes with copies the world has destroyed. The fixture gives each test a new World with the pool
 * as one of its systems, and a prefab whose root carries a Probe and has one child. Tests spawn
 * and despawn through the pool, some step the world by frames or scene loads, and then they
 * compare pool counts, Probe counters and object pointers. Reuse shows as the same pointer coming
 * back from spawn.
 */
#include "engine/pool/object_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

// Records its lifecycle and where its object stood when it was activated.
struct Probe : Component {
    int creates = 0, activates = 0, deactivates = 0, starts = 0;
    // Gains one entry per activation, so its size equals activates.
    std::vector<Vec3> activatedAt;
    void onCreate() override { ++creates; }
    // The position is read inside the hook, so a copy woken first and moved afterwards would leave
    // its old place in the list.
    void onActivate() override {
        ++activates;
        activatedAt.push_back(transform().position());
    }
    void onDeactivate() override { ++deactivates; }
    void onStart() override { ++starts; }
};

// Each call makes a distinct Prefab, even for a repeated name. The lambda builds a root and one
// child, so every copy adds two to world.objectCount().
PrefabRef makePrefab(const std::string& name) {
    return std::make_shared<Prefab>(name, [](GameObject& root, World& w) {
        root.addComponent<Probe>();
        w.createObject("Child", &root);
    });
}

bool near(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; }
// q and -q are the same rotation, hence the abs. For unit quaternions the dot is the cosine of
// half the angle between them, so the bound of 0.99999 allows about half a degree; a quarter turn
// gives about 0.707 and fails.
bool near(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

class ObjectPoolTest : public ::testing::Test {
protected:
    World world;
    // Members are initialised in declaration order, so world must stay declared above pool.
    ObjectPool& pool = world.addSystem<ObjectPool>();
    PrefabRef marker = makePrefab("Marker");
    const Quat turned = math::euler(0, 90, 0);
};

TEST_F(ObjectPoolTest, ReusesADespawnedCopyBeforeMakingANewOne) {
    GameObject* a = pool.spawn(marker, {1, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->name(), "Marker");
    EXPECT_TRUE(pool.owns(a));
    EXPECT_EQ(pool.totalCount(marker), 1u);
    EXPECT_EQ(pool.inactiveCount(marker), 0u);

    pool.despawn(a);
    EXPECT_FALSE(a->activeSelf());  // at once, not at the end of the frame
    EXPECT_EQ(pool.inactiveCount(marker), 1u);

    // Position and rotation both differ from the first spawn, so a transform left over from that
    // use would fail the checks.
    GameObject* again = pool.spawn(marker, {0, 5, 2}, turned);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_TRUE(near(again->transform().position(), {0, 5, 2}));
    EXPECT_TRUE(near(again->transform().rotation(), turned));
    EXPECT_EQ(pool.totalCount(marker), 1u);
    EXPECT_EQ(pool.inactiveCount(marker), 0u);

    // Every copy is in use: a second one is made.
    GameObject* b = pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    EXPECT_NE(b, a);
    EXPECT_EQ(pool.totalCount(marker), 2u);
    pool.despawn(a);
    pool.despawn(b);
    EXPECT_EQ(pool.inactiveCount(marker), 2u);
    EXPECT_EQ(world.objectCount(), 4u);  // two copies, each with a child: nothing was destroyed
}

TEST_F(ObjectPoolTest, ReuseRunsActivationStepsAtTheNewPlacement) {
    GameObject* a = pool.spawn(marker, {1, 2, 3}, Quat(1, 0, 0, 0));
    // A frame passes in each of the two uses, so a start step repeated on reuse would show up as
    // starts == 2.
    world.frame(1.0f / 60);
    pool.despawn(a);
    pool.spawn(marker, {7, 8, 9}, turned);
    world.frame(1.0f / 60);

    auto* p = a->getComponent<Probe>();
    EXPECT_EQ(p->creates, 1);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->deactivates, 1);
    // Fatal on mismatch, because the reads of activatedAt[0] and [1] below need both entries.
    ASSERT_EQ(p->activates, 2);
    EXPECT_TRUE(near(p->activatedAt[0], {1, 2, 3}));
    EXPECT_TRUE(near(p->activatedAt[1], {7, 8, 9}));  // placed before it woke up
    EXPECT_TRUE(a->child(0)->activeInHierarchy());
}

TEST_F(ObjectPoolTest, DifferentPrefabsNeverShareCopies) {
    // Same name, different templates: still two pools.
    PrefabRef lookalike = makePrefab("Marker");
    PrefabRef car = makePrefab("Car");
    GameObject* m = pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    pool.despawn(m);

    // m is asleep at this point, so a pool keyed by name would hand it out here.
    GameObject* l = pool.spawn(lookalike, {}, Quat(1, 0, 0, 0));
    GameObject* c = pool.spawn(car, {}, Quat(1, 0, 0, 0));
    EXPECT_NE(l, m);
    EXPECT_NE(c, m);
    EXPECT_FALSE(m->activeSelf());
    EXPECT_EQ(pool.totalCount(marker), 1u);
    EXPECT_EQ(pool.inactiveCount(marker), 1u);
    EXPECT_EQ(pool.totalCount(lookalike), 1u);
    EXPECT_EQ(pool.totalCount(car), 1u);
    EXPECT_EQ(pool.totalCount(makePrefab("Unused")), 0u);
    EXPECT_EQ(pool.spawn(marker, {}, Quat(1, 0, 0, 0)), m);
}

TEST_F(ObjectPoolTest, CopiesAreUnparentedRootsWhenSpawned) {
    GameObject* holder = world.createObject("Holder");
    // The offset exposes a copy left under the holder: a local x of 2 would then land at 102 in
    // the world.
    holder->transform().setPosition({100, 0, 0});
    GameObject* a = pool.spawn(marker, {1, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(a->parent(), nullptr);

    a->setParent(holder);
    pool.despawn(a);
    EXPECT_EQ(pool.spawn(marker, {2, 0, 0}, Quat(1, 0, 0, 0)), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(near(a->transform().position(), {2, 0, 0}));
    // The parent pointer and the world's root list are checked separately, since a detached object
    // has to appear in both.
    const auto& roots = world.roots();
    EXPECT_NE(std::find(roots.begin(), roots.end(), a), roots.end());
}

TEST_F(ObjectPoolTest, DespawnOfAForeignObjectDeactivatesItWithoutAdoptingIt) {
    GameObject* other = world.createObject("Other");
    pool.despawn(other);
    pool.despawn(nullptr);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_FALSE(pool.owns(other));
    // The sleeping foreign object must not be taken for a free copy of the marker.
    EXPECT_NE(pool.spawn(marker, {}, Quat(1, 0, 0, 0)), other);
}

TEST_F(ObjectPoolTest, ADestroyedCopyIsForgotten) {
    GameObject* a = pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    pool.despawn(a);
    // The Ref turns false once its object is gone, whereas the raw pointer a must not be followed
    // after the frame below.
    Ref<GameObject> ref(a);
    world.destroy(a);
    // Marked to go this frame: neither counted nor handed out again.
    EXPECT_EQ(pool.totalCount(marker), 0u);
    GameObject* b = pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    EXPECT_NE(b, a);
    world.frame(1.0f / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pool.owns(ref.get()));
    // The one copy counted is b.
    EXPECT_EQ(pool.totalCount(marker), 1u);
}

TEST_F(ObjectPoolTest, ASceneLoadForgetsCopiesExceptThoseKeptAcrossLoads) {
    world.registerScene("F", [](World& w) { w.createObject("Ground"); });
    // Loaded before the spawns, so that the second load is the one that clears the copies.
    ASSERT_TRUE(world.loadSceneNow("F"));
    Ref<GameObject> active(pool.spawn(marker, {}, Quat(1, 0, 0, 0)));
    Ref<GameObject> waiting(pool.spawn(marker, {}, Quat(1, 0, 0, 0)));
    Ref<GameObject> kept(pool.spawn(marker, {}, Quat(1, 0, 0, 0)));
    pool.despawn(waiting.get());
    world.keepOnLoad(kept.get());
    // Asleep but kept, so the load has to tell it from waiting, which sleeps too but was not
    // marked.
    pool.despawn(kept.get());
    ASSERT_EQ(pool.totalCount(marker), 3u);

    ASSERT_TRUE(world.loadSceneNow("F"));
    EXPECT_FALSE(active);
    EXPECT_FALSE(waiting);
    ASSERT_TRUE(kept);
    // Of the three copies only kept is left, and it still sleeps, so total and inactive are both
    // 1.
    EXPECT_EQ(pool.totalCount(marker), 1u);
    EXPECT_EQ(pool.inactiveCount(marker), 1u);

    EXPECT_EQ(pool.spawn(marker, {}, Quat(1, 0, 0, 0)), kept.get());
    GameObject* fresh = pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    EXPECT_NE(fresh, kept.get());
    EXPECT_EQ(pool.totalCount(marker), 2u);
}

// Copies made ahead run no step until a spawn takes one; then they go through the life of a
// fresh copy, at the spawn's placement. A fill tops up to the count, never past it.
TEST_F(ObjectPoolTest, AFillMakesSleepingCopiesThatWakeAsFreshOnesWhenSpawned) {
    // The result is the number of copies made by this call, not the pool's size.
    EXPECT_EQ(pool.fill(marker, 3, {0, -100, 0}), 3u);
    EXPECT_EQ(pool.totalCount(marker), 3u);
    EXPECT_EQ(pool.inactiveCount(marker), 3u);
    EXPECT_EQ(world.objectCount(), 6u);
    std::vector<GameObject*> copies;
    world.forEachObject([&](GameObject& o) {
        if (o.name() == "Marker") copies.push_back(&o);
    });
    ASSERT_EQ(copies.size(), 3u);
    world.frame(1.0f / 60);
    for (GameObject* o : copies) {
        EXPECT_FALSE(o->activeInHierarchy());
        EXPECT_FALSE(o->child(0)->activeInHierarchy());
        const Probe* p = o->getComponent<Probe>();
        // The counters only ever go up from zero, so a zero sum means that none of the four steps
        // ran.
        EXPECT_EQ(p->creates + p->activates + p->deactivates + p->starts, 0) << "no step before a spawn";
    }

    GameObject* a = pool.spawn(marker, {4, 5, 6}, turned);
    EXPECT_NE(std::find(copies.begin(), copies.end(), a), copies.end()) << "a filled copy, not a new one";
    world.frame(1.0f / 60);
    const Probe* p = a->getComponent<Probe>();
    EXPECT_EQ(p->creates, 1);
    EXPECT_EQ(p->starts, 1);
    ASSERT_EQ(p->activates, 1);
    EXPECT_TRUE(near(p->activatedAt[0], {4, 5, 6}));
    EXPECT_TRUE(a->child(0)->activeInHierarchy());

    // Topping up counts the copy that is out; an emptied pool is not refilled behind its back.
    EXPECT_EQ(pool.fill(marker, 3), 0u);
    // Three copies exist, one of them out, so a target of 4 makes one more and leaves three
    // asleep. The three spawns below use those up, and the fourth has to build copy number five.
    EXPECT_EQ(pool.fill(marker, 4), 1u);
    EXPECT_EQ(pool.totalCount(marker), 4u);
    pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    EXPECT_EQ(pool.totalCount(marker), 4u);
    EXPECT_EQ(pool.inactiveCount(marker), 0u);
    pool.spawn(marker, {}, Quat(1, 0, 0, 0));
    EXPECT_EQ(pool.totalCount(marker), 5u) << "past the fill a spawn still makes one";
}

TEST_F(ObjectPoolTest, SpawningWithoutATemplateIsAnErrorNotACrash) {
    int errors = 0;
    // Adds 1 for an error and 0 for any other level. The lambda holds a reference to the local
    // errors, so the sink has to be replaced before this test returns.
    log::setSink([&](log::Level l, const std::string&) { errors += l == log::Level::Error; });
    EXPECT_EQ(pool.spawn(nullptr, {}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(pool.fill(nullptr, 2), 0u);
    log::setSink({});
    // One error from spawn and one from fill.
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(pool.totalCount(nullptr), 0u);
}

}  // namespace
