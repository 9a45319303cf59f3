// The destination point's markers and its once-only arrival, and spawning by name through the pool.
#include "engine/pool/object_pool.h"
#include "game/shell/save_data.h"
#include "game_fixture.h"

namespace lc::testing {
namespace {

// Covers the delivery end of a mission, from the markers appearing to the truck arriving.
// StartMission activates the destination point, which spawns its markers by name through
// SpawnManager; the copies come from the world's object pool. When a collider tagged TruckBody
// enters, the point completes the mission once, saves the progress and gives the markers back. The
// game manager and the marker templates therefore have to exist before the mission starts. The
// last test exercises the spawning by itself.
class DestinationTest : public GameTest {
protected:
    // A started Bomb mission whose destination stands 60 m ahead of its start.
    Mission* startedMission() {
        gameManager();
        spawnManager();
        Mission* m = mission("Mission 0");
        m->SetMission(3, destination("DestinationPoint 0", {10, 2, 60}), 0);
        m->StartMission();
        return m;
    }
    DestinationPoint* pointOf(Mission* m) { return m->destinationPoint->getComponent<DestinationPoint>(); }
    eng::ObjectPool& pool() { return *world.system<eng::ObjectPool>(); }
};

TEST_F(DestinationTest, StartingShowsTheTriggerAndThreeMarkersFromThePool) {
    Mission* m = startedMission();
    DestinationPoint* p = pointOf(m);
    EXPECT_TRUE(m->destinationPoint->activeSelf());
    EXPECT_EQ(p->m3.get(), m);
    EXPECT_EQ(m->destinationPoint->getComponent<eng::BoxCollider>()->size(), eng::Vec3(4, 4, 4));
    struct Marker {
        eng::Ref<eng::GameObject> object;
        const char* name;
        eng::Vec3 at;
    };
    // All three share the point's x and z and differ in height: with the point at y = 2, the map
    // marker lies 10 m below it, the parking marker on it and the tall one 5.75 m above.
    for (const Marker& k : {Marker{p->mapMarker, "mapTarget", {10, -8, 60}},
                            Marker{p->parkingMarker, "ParkingMarker", {10, 2, 60}},
                            Marker{p->dpMarker, "DPMarker", {10, 7.75f, 60}}}) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(k.object);
        EXPECT_EQ(k.object->name(), k.name);
        EXPECT_TRUE(pool().owns(k.object.get()));
        EXPECT_EQ(k.object->parent(), nullptr);
        EXPECT_TRUE(k.object->activeInHierarchy());
        const eng::Vec3 at = k.object->transform().position();
        EXPECT_NEAR(at.x, k.at.x, 1e-4f);
        EXPECT_NEAR(at.y, k.at.y, 1e-4f);
        EXPECT_NEAR(at.z, k.at.z, 1e-4f);
    }
}

TEST_F(DestinationTest, OnlyTheTruckBodyArrivesAndOnlyOnce) {
    Mission* m = startedMission();
    DestinationPoint* p = pointOf(m);
    // Own references are taken now because the point clears its map and tall marker fields on
    // arrival, and the objects still have to be inspected afterwards.
    eng::Ref<eng::GameObject> parking = p->parkingMarker, tall = p->dpMarker, map = p->mapMarker;
    eng::GameObject* wheel = object("Wheel");
    wheel->setTag("Wheel");
    eng::GameObject* body = object("Body");
    body->setTag("TruckBody");
    // The trigger is called directly, so the tag decides the outcome without any physics involved.
    p->onTriggerEnter(*wheel->addComponent<eng::BoxCollider>());
    EXPECT_FALSE(p->activeM);
    EXPECT_FALSE(m->doneMission);

    auto* bodyCollider = body->addComponent<eng::BoxCollider>();
    p->onTriggerEnter(*bodyCollider);
    EXPECT_TRUE(p->activeM);
    EXPECT_TRUE(m->doneMission);
    EXPECT_EQ(SaveData::CLevel(), 1);
    EXPECT_FALSE(p->dpMarker);
    EXPECT_FALSE(p->mapMarker);
    for (auto* marker : {parking.get(), tall.get(), map.get()}) {
        // The markers must still exist: going back to the pool switches them off but does not
        // destroy them.
        ASSERT_NE(marker, nullptr);
        EXPECT_FALSE(marker->activeSelf()) << marker->name() << " is back in the pool";
    }
    // Out and in again: nothing more.
    p->onTriggerEnter(*bodyCollider);
    EXPECT_EQ(SaveData::CLevel(), 1);
    EXPECT_EQ(SaveData::doneMissions(), 1);
}

TEST_F(DestinationTest, ADrivenBodyEnteringTheTriggerDelivers) {
    Mission* m = startedMission();
    gui();
    // A body whose child collider is tagged as the truck's body, moving at 10 m/s into the point.
    eng::GameObject* truck = object("Truck", {10, 2, 40});
    auto* rb = truck->addComponent<eng::RigidBody>();
    rb->setUseGravity(false);
    // The tag and the collider sit on a child while the rigid body is on the parent, so the
    // arrival has to be judged by the collider that entered, not by the body's object.
    eng::GameObject* chassis = object("Body", {0, 0, 0}, truck);
    chassis->setTag("TruckBody");
    chassis->addComponent<eng::BoxCollider>()->setSize({2, 1.5f, 5});
    rb->setVelocity({0, 0, 10});
    // The truck's front starts at z = 40 + 2.5 = 42.5 and the 4 m trigger begins at 58, which
    // leaves 15.5 m or about 1.55 s at 10 m/s. After 1 s it is still short of the point, and after
    // 2.5 s it has entered.
    run(1);
    EXPECT_FALSE(m->doneMission);
    run(1.5f);
    EXPECT_TRUE(m->doneMission);
    EXPECT_TRUE(pointOf(m)->activeM);
    EXPECT_EQ(SaveData::CLevel(), 1);
    EXPECT_EQ(SaveData::GetMissionStars(0), 3);
    EXPECT_EQ(SaveData::PlayerMoney(), 3);
}

TEST_F(DestinationTest, AMissingMarkerTemplateLeavesThatMarkerOut) {
    gameManager();
    SpawnManager* sm = object("SpawnManager")->addComponent<SpawnManager>();
    // With the other two templates absent, their spawns yield nothing and the marker fields stay
    // empty, yet the mission must start and finish normally.
    sm->spawnPrefabs = {prefab("ParkingMarker")};
    Mission* m = mission("Mission 0");
    m->SetMission(1, destination("DestinationPoint 0", {0, 0, 50}), 0);
    m->StartMission();
    DestinationPoint* p = pointOf(m);
    EXPECT_FALSE(p->mapMarker);
    EXPECT_FALSE(p->dpMarker);
    ASSERT_TRUE(p->parkingMarker);
    p->DoneMission();
    EXPECT_TRUE(m->doneMission);
    EXPECT_FALSE(p->parkingMarker->activeSelf()) << "the parking marker goes even without the tall one";
}

TEST_F(DestinationTest, SpawnTakesTheFirstTemplateOfThatNameAndReusesDespawnedCopies) {
    SpawnManager* sm = object("SpawnManager")->addComponent<SpawnManager>();
    eng::PrefabRef first = prefab("DPMarker", "first");
    eng::PrefabRef second = std::make_shared<eng::Prefab>(
        "DPMarker", [](eng::GameObject& root, eng::World&) { root.setTag("second"); });
    // Two templates share a name, and the tag of the copy tells which one was used; the earlier
    // entry in the list wins.
    sm->spawnPrefabs = {prefab("other"), first, second};
    EXPECT_EQ(SpawnManager::mySpawnManager(), sm);

    eng::GameObject* a = SpawnManager::Spawn("DPMarker", {1, 2, 3}, eng::math::euler(0, 90, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "first");
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(SpawnManager::Spawn("dpmarker", {0, 0, 0}), nullptr) << "names match exactly";
    EXPECT_EQ(SpawnManager::Spawn("nothing", {0, 0, 0}), nullptr);

    SpawnManager::Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(SpawnManager::Spawn("DPMarker", {4, 5, 6}), a) << "the despawned copy comes back";
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().position(), eng::Vec3(4, 5, 6));
    // One copy in total proves that the second spawn reused the first object instead of building
    // another.
    EXPECT_EQ(pool().totalCount(first), 1u);

    // Passing the template itself skips the search by name, which would have stopped at the first
    // entry.
    eng::GameObject* b = SpawnManager::Spawn(second, {0, 1, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->tag(), "second");
    SpawnManager::Despawn(nullptr);  // nothing to do, no crash
}

}  // namespace
}  // namespace lc::testing
