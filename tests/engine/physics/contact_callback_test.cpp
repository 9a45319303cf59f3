#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/physics/plane_collider.h"
#include "physics_fixture.h"

namespace eng::testing {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, LandingIsReportedOnceToBothSidesAsTheyMet) {
    tiledGround(1);
    GameObject* ground = world.find("Ground");
    ground->setTag("Road");
    auto* groundLog = ground->addComponent<ContactLog>();
    GameObject* crate = box("Crate", {0, 2.5f, 0}, {1, 1, 1}, 10);
    crate->setTag("Cargo");
    auto* crateLog = crate->addComponent<ContactLog>();
    run(3);  // lands after about 0.64 s and rests

    ASSERT_EQ(crateLog->entries.size(), 1u);
    ASSERT_EQ(groundLog->entries.size(), 1u);
    const auto& seenByCrate = crateLog->entries[0];
    const auto& seenByGround = groundLog->entries[0];
    EXPECT_EQ(seenByCrate.kind, "collision");
    EXPECT_EQ(seenByCrate.other, "Ground");
    EXPECT_EQ(seenByCrate.tag, "Road");
    EXPECT_EQ(seenByGround.other, "Crate");
    EXPECT_EQ(seenByGround.tag, "Cargo");
    EXPECT_NEAR(seenByCrate.time, 0.64, 0.03);

    // Falling 2 m: about 6.3 m/s downwards, relative to the ground; the ground sees the opposite.
    const float impact = std::sqrt(2 * 9.81f * 2.0f);
    EXPECT_NEAR(seenByCrate.relativeVelocity.y, -impact, 0.3f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, impact, 0.3f);
    EXPECT_NEAR(seenByCrate.relativeVelocity.x, 0, 1e-3f);

    ASSERT_FALSE(seenByCrate.contacts.empty());
    for (const ContactPoint& p : seenByCrate.contacts) {
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        EXPECT_LE(std::fabs(p.point.x), 0.51f);
        EXPECT_NEAR(p.normal.y, 1, 1e-3f) << "from the ground towards the crate";
        EXPECT_LT(p.separation, 0.05f);
    }
    for (const ContactPoint& p : seenByGround.contacts) EXPECT_NEAR(p.normal.y, -1, 1e-3f);
}

TEST_F(ContactTest, DrivingIntoAWallReportsTheSpeedOnce) {
    GameObject* wall = box("Wall", {0, 1, 20}, {10, 2, 1}, 0);
    auto* wallLog = wall->addComponent<ContactLog>();
    GameObject* truck = box("Truck", {0, 1, 0}, {2, 1.5f, 5}, 3000);
    auto* body = truck->getComponent<RigidBody>();
    body->setUseGravity(false);
    body->setVelocity({0, 0, 10});
    auto* truckLog = truck->addComponent<ContactLog>();
    run(3);
    ASSERT_EQ(truckLog->count("collision"), 1);
    EXPECT_NEAR(glm::length(truckLog->entries[0].relativeVelocity), 10, 0.1f);
    EXPECT_NEAR(truckLog->entries[0].relativeVelocity.z, 10, 0.1f);
    ASSERT_EQ(wallLog->count("collision"), 1);
    EXPECT_NEAR(wallLog->entries[0].relativeVelocity.z, -10, 0.1f);
    // It was stopped, and stays stopped against the wall without further reports.
    EXPECT_LT(truck->transform().position().z, 17.6f);
    EXPECT_LT(std::fabs(body->velocity().z), 1);
}

TEST_F(ContactTest, TwoMovingBodiesHearEachOtherWithTheirBodies) {
    GameObject* a = box("A", {-3, 0, 0}, {1, 1, 1}, 2);
    GameObject* b = box("B", {3, 0, 0}, {1, 1, 1}, 2);
    for (auto [o, v] : {std::pair{a, 4.0f}, std::pair{b, -2.0f}}) {
        o->getComponent<RigidBody>()->setUseGravity(false);
        o->getComponent<RigidBody>()->setVelocity({v, 0, 0});
    }
    struct Catch : Component {
        RigidBody* otherBody = nullptr;
        Collider* mine = nullptr;
        float speed = 0;
        void onCollisionEnter(const Collision& c) override {
            otherBody = c.rigidbody;
            mine = c.thisCollider;
            speed = c.relativeVelocity.x;
        }
    };
    auto* ca = a->addComponent<Catch>();
    auto* cb = b->addComponent<Catch>();
    run(2);
    EXPECT_EQ(ca->otherBody, b->getComponent<RigidBody>());
    EXPECT_EQ(cb->otherBody, a->getComponent<RigidBody>());
    EXPECT_EQ(ca->mine, a->getComponent<BoxCollider>());
    EXPECT_NEAR(ca->speed, 6, 0.05f);
    EXPECT_NEAR(cb->speed, -6, 0.05f);
}

TEST_F(ContactTest, ChildColliderOfABodyIsReportedToItsObjectAndToTheBody) {
    tiledGround(1);
    GameObject* truck = world.createObject("Truck");
    truck->transform().setPosition({0, 1.5f, 0});
    truck->addComponent<RigidBody>()->setMass(2000);
    GameObject* chassis = box("Chassis", {0, 1.5f, 0}, {2, 1, 4}, 0, truck);
    auto* truckLog = truck->addComponent<ContactLog>();
    auto* chassisLog = chassis->addComponent<ContactLog>();
    run(2);
    ASSERT_EQ(truckLog->count("collision", "Ground"), 1);
    EXPECT_EQ(truckLog->entries[0].thisCollider, "Chassis");
    EXPECT_EQ(chassisLog->count("collision", "Ground"), 1);
}

TEST_F(ContactTest, OnlyEnabledComponentsOnActiveObjectsHearContacts) {
    tiledGround(1);
    GameObject* crate = box("Crate", {0, 1, 0}, {1, 1, 1}, 10);
    auto* heard = crate->addComponent<ContactLog>();
    auto* muted = crate->addComponent<ContactLog>();
    muted->setEnabled(false);
    // The body sits on a parent object that has a child listening too; only the collider's own
    // object and its body's object hear.
    GameObject* bystander = world.createObject("Bystander", crate);
    auto* bystanderLog = bystander->addComponent<ContactLog>();
    run(1);
    EXPECT_EQ(heard->count("collision"), 1);
    EXPECT_EQ(muted->count("collision"), 0);
    EXPECT_EQ(bystanderLog->count("collision"), 0);
}

// ---------------------------------------------------------------- triggers

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        tiledGround(1);
        zone = box("Destination", {0, 1, 0}, {4, 4, 4}, 0);
        zone->getComponent<BoxCollider>()->setTrigger(true);
        zoneLog = zone->addComponent<ContactLog>();
    }
    GameObject* zone = nullptr;
    ContactLog* zoneLog = nullptr;
};

TEST_F(TriggerTest, ReportsAnEnteringObjectOnceWithItsTag) {
    GameObject* crate = box("Crate", {0, 6, 0}, {1, 1, 1}, 10);
    crate->setTag("TruckBody");
    auto* crateLog = crate->addComponent<ContactLog>();
    run(3);  // falls into the zone and rests inside it on the ground
    ASSERT_EQ(zoneLog->entries.size(), 1u);
    EXPECT_EQ(zoneLog->entries[0].kind, "trigger");
    EXPECT_EQ(zoneLog->entries[0].other, "Crate");
    EXPECT_EQ(zoneLog->entries[0].tag, "TruckBody");
    // The crate hears the trigger, and its landing on the ground, but nothing solid from the zone.
    EXPECT_EQ(crateLog->count("trigger", "Destination"), 1);
    EXPECT_EQ(crateLog->count("collision", "Destination"), 0);
    EXPECT_EQ(crateLog->count("collision", "Ground"), 1);
    // The zone stopped nothing.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

TEST_F(TriggerTest, ReportsEntryWithinTheStepOfEntering) {
    GameObject* crate = box("Crate", {0, 1.5f, -6}, {1, 1, 1}, 10);
    auto* body = crate->getComponent<RigidBody>();
    body->setUseGravity(false);
    body->setVelocity({0, 0, 5});
    // Its front reaches the zone's face (z = -2) after 3.5 m, at 0.7 s. Bullet finds contacts
    // at the start of a step, so the report comes with the step after.
    run(0.66f);
    EXPECT_EQ(zoneLog->count("trigger"), 0);
    run(0.1f);
    ASSERT_EQ(zoneLog->count("trigger"), 1);
    EXPECT_GE(zoneLog->entries[0].time, 0.7 - 1e-3);
    EXPECT_LE(zoneLog->entries[0].time, 0.74 + 1e-3);
}

TEST_F(TriggerTest, EachTouchingEpisodeIsReportedOnce) {
    struct Case {
        const char* name;
        std::vector<Vec3> stops;  // the crate is put at each place and left there a while
        int expected;
    };
    const Vec3 in{0, 0.5f, 0}, out{10, 0.5f, 0}, alsoIn{1, 0.5f, 1};
    for (const Case& c : {Case{"stays in", {in}, 1}, Case{"in, out, in", {in, out, in}, 2},
                          Case{"moves about inside", {in, alsoIn, in}, 1}, Case{"never in", {out}, 0}}) {
        SCOPED_TRACE(c.name);
        zoneLog->entries.clear();
        GameObject* crate = box("Crate", out + Vec3(0, 0, 5), {1, 1, 1}, 10);
        run(0.2f);
        for (const Vec3& p : c.stops) {
            crate->transform().setPosition(p);
            run(0.5f);
        }
        EXPECT_EQ(zoneLog->count("trigger", "Crate"), c.expected);
        world.destroyImmediate(crate);
    }
}

TEST_F(TriggerTest, ColliderPartsOfABodyEnterSeparately) {
    // The destination cares which part of the truck arrives: the tagged body, not a wheel.
    GameObject* truck = world.createObject("Truck");
    truck->transform().setPosition({0, 0.8f, -10});
    auto* body = truck->addComponent<RigidBody>();
    body->setMass(3000);
    box("Cab", {0, 1.3f, -10}, {2, 1, 4}, 0, truck)->setTag("TruckBody");
    box("Wheel", {0, 0.4f, -8}, {2, 0.8f, 0.8f}, 0, truck);
    body->setUseGravity(false);
    body->setVelocity({0, 0, 5});
    run(4);
    EXPECT_EQ(zoneLog->count("trigger", "Cab"), 1);
    EXPECT_EQ(zoneLog->count("trigger", "Wheel"), 1);
    std::vector<std::string> tags;
    for (auto& e : zoneLog->entries) tags.push_back(e.tag);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "TruckBody"), 1);
}

TEST_F(TriggerTest, ATriggerRidingOnABodyMovesWithItAndIgnoresItsOwnBody) {
    // A car floating above the ground, with a sensor reaching down through it to the ground.
    GameObject* car = box("Car", {0, 2.2f, -15}, {2, 1, 4}, 500);
    auto* carBody = car->getComponent<RigidBody>();
    carBody->setUseGravity(false);
    GameObject* sensor = box("Sensor", {0, 1, -12}, {1, 2.2f, 2}, 0, car);
    sensor->getComponent<BoxCollider>()->setTrigger(true);
    auto* sensorLog = sensor->addComponent<ContactLog>();
    GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
    auto* crateLog = crate->addComponent<ContactLog>();
    run(0.5f);
    EXPECT_EQ(sensorLog->count("trigger"), 0) << "neither its own car nor the ground";
    carBody->setVelocity({0, 0, 8});
    run(2.5f);
    EXPECT_EQ(sensorLog->count("trigger", "Crate"), 1);
    EXPECT_EQ(crateLog->count("trigger", "Sensor"), 1);
    EXPECT_EQ(sensorLog->count("trigger", "Destination"), 0) << "triggers do not meet triggers";
    EXPECT_GT(sensor->transform().position().z, 5);
}

TEST_F(TriggerTest, KinematicBodiesEnterTriggers) {
    GameObject* lift = box("Lift", {0, 0.5f, -8}, {1, 1, 1}, 10);
    lift->getComponent<RigidBody>()->setKinematic(true);
    for (int i = 0; i < 50; ++i) {
        lift->transform().translate({0, 0, 0.2f});
        world.frame(0.02f);
    }
    EXPECT_EQ(zoneLog->count("trigger", "Lift"), 1);
}

// ---------------------------------------------------------------- callbacks that change the scene

TEST_F(ContactTest, CallbacksMayDeactivateAndDestroyWhatTheyTouch) {
    tiledGround(1);
    // A mine that removes what lands on it, and goes with it.
    struct Mine : Component {
        int hits = 0;
        void onCollisionEnter(const Collision& c) override {
            ++hits;
            world().destroy(c.gameObject);
            gameObject().setActive(false);
        }
    };
    // A crate that hides itself as soon as it lands.
    struct Shy : Component {
        void onCollisionEnter(const Collision&) override { gameObject().setActive(false); }
    };
    GameObject* mine = box("Mine", {0, 0.25f, 0}, {3, 0.5f, 3}, 0);
    auto* m = mine->addComponent<Mine>();
    box("Doomed", {0, 1.5f, 0}, {1, 1, 1}, 5);
    GameObject* later = box("Later", {0.5f, 4, 0}, {1, 1, 1}, 5);
    auto* laterLog = later->addComponent<ContactLog>();
    GameObject* shy = box("Shy", {3, 2, 0}, {1, 1, 1}, 5);
    shy->addComponent<Shy>();
    run(2.5f);
    EXPECT_EQ(m->hits, 1);
    EXPECT_EQ(world.find("Doomed", true), nullptr);
    EXPECT_FALSE(shy->activeInHierarchy());
    // The mine was gone from the simulation by the time the later crate came down.
    EXPECT_EQ(laterLog->count("collision", "Mine"), 0);
    EXPECT_EQ(laterLog->count("collision", "Ground"), 1);
    EXPECT_NEAR(later->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(physics->bodyCount(), 1u);
}

TEST_F(ContactTest, DestroyingAndReloadingWhileTouchingIsSafe) {
    world.registerScene("Yard", [this](World& w) {
        w.createObject("Ground")->addComponent<PlaneCollider>();
        for (int i = 0; i < 5; ++i) {
            GameObject* o = box("Crate", {i * 0.3f, 0.5f + i * 1.01f, 0}, {1, 1, 1}, 5);
            o->addComponent<ContactLog>();
        }
    });
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(world.loadSceneNow("Yard"));
        run(0.5f);
        world.destroy(world.find("Crate"));
        run(0.5f);
    }
    EXPECT_EQ(physics->bodyCount(), 4u);
    EXPECT_EQ(physics->standaloneCount(), 1u);
    EXPECT_TRUE(errors.empty());
}

// Bullet's continuous collision keeps a manifold for a fast body between two steps. A body that
// leaves the world must take it along: code that reads the manifolds between steps (the truck's
// contact bookkeeping, waking what rested on a removed body) would read a freed body.
TEST_F(ContactTest, AFastBodyThatLeavesTheWorldLeavesNoManifoldNamingIt) {
    auto namesBody = [this](const btCollisionObject* o) {
        btDispatcher* d = physics->dynamicsWorld().getDispatcher();
        for (int i = 0; i < d->getNumManifolds(); ++i) {
            const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
            if (m->getBody0() == o || m->getBody1() == o) return true;
        }
        return false;
    };
    struct Case {
        const char* how;
        bool destroy;
    };
    for (const Case& c : {Case{"deactivated", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.how);
        GameObject* plate = box(std::string("Plate ") + c.how, {0, 1, 8}, {4, 4, 0.2f}, 50);
        plate->getComponent<RigidBody>()->setUseGravity(false);
        GameObject* pellet = box(std::string("Pellet ") + c.how, {0, 1, 0}, {0.2f, 0.2f, 0.2f}, 1);
        auto* rb = pellet->getComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setCcdMotionThreshold(0.01f);
        rb->setCcdSweptSphereRadius(0.1f);
        rb->setVelocity({0, 0, 40});  // 0.8 m a step
        const btCollisionObject* body = nullptr;
        for (int i = 0; i < 20 && !body; ++i) {
            world.frame(0.02f);
            if (namesBody(rb->bulletBody())) body = rb->bulletBody();
        }
        ASSERT_NE(body, nullptr) << "the pellet's sweep met the plate";
        if (c.destroy)
            world.destroyImmediate(pellet);
        else
            pellet->setActive(false);
        physics->sync();  // it leaves the world, and is freed
        EXPECT_FALSE(namesBody(body));
        run(0.2f);
        world.destroyImmediate(plate);
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace eng::testing
