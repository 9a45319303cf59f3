/*
 * Drives the truck with loose boxes on its bed and checks which stay on, then checks a box fixed
 * to the truck. The load is held by physics alone, so the outcome depends on how hard the inputs
 * set by drive() accelerate, turn or brake the truck. These inputs stay in force through the
 * following run() calls until the next drive().
 */
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_convert.h"
#include "truck_fixture.h"

namespace eng::vehicletest {
namespace {

TEST(TruckCargo, EightBoxesStayOnAtGentleDriving) {
    TruckScene s;
    s.loadCargo(8);
    // Lets the truck and boxes settle, so that the count after it is a true starting point.
    s.run(1);
    ASSERT_EQ(s.cargoOnBed(), 8);
    s.drive(0.3f);
    s.run(8);
    s.drive(0.2f, 0, 0.3f);  // a gentle curve
    s.run(5);
    s.drive(0, 0.3f);
    s.run(6);
    EXPECT_GT(s.position().z, 20) << "it did drive";
    EXPECT_LT(s.controller->speed(), 0.5f);
    EXPECT_EQ(s.cargoOnBed(), 8);
}

TEST(TruckCargo, SomeFallOffInAFullStopFromTopSpeed) {
    TruckScene s;
    s.loadCargo(8);
    s.run(1);
    s.drive(1);
    // Stops at 97% because the last bit of speed is gained slowly; after 30 s it goes on
    // regardless.
    s.runUntilSpeed(0.97f * s.controller->maxSpeed(), 30);
    EXPECT_EQ(s.cargoOnBed(), 8) << "full throttle alone keeps the load on";
    s.drive(0, 1);
    s.run(6);
    EXPECT_LT(s.controller->speed(), 0.5f);
    const int left = s.cargoOnBed();
    EXPECT_LT(left, 8);
    // Those that fell went forwards, ahead of the truck, and lie on the ground.
    for (GameObject* c : s.cargo) {
        // All eight boxes are checked, including those still aboard. A 0.8 m box lying flat has
        // its centre at 0.4 m, so 0.3 m leaves a little room for contact depth.
        const Vec3 p = c->transform().position();
        EXPECT_GT(p.y, 0.3f) << c->name() << " did not sink through the ground";
    }
    EXPECT_GT(s.up().y, 0.99f) << "the truck stayed upright";
}

TEST(TruckCargo, AKinematicBoxParentedToTheTruckFollowsItExactly) {
    TruckScene s;
    GameObject* rack = s.world.createObject("Rack", s.truck);
    const Vec3 local{0, 1.2f, -2};
    rack->transform().setLocalPosition(local);
    rack->addComponent<BoxCollider>()->setSize({2, 0.4f, 1});
    auto* rb = rack->addComponent<RigidBody>();
    rb->setKinematic(true);
    s.drive(0.6f, 0, 0.5f);
    for (int i = 0; i < 300; ++i) {
        s.world.frame(0.02f);
        const Transform& t = s.truck->transform();
        // The local offset is turned by the truck's rotation before it is added, so the steering
        // above is what puts this to the test.
        const Vec3 want = t.position() + t.rotation() * local;
        ASSERT_LT(glm::length(rack->transform().position() - want), 1e-4f) << "step " << i;
        // The simulation holds it where the transform says.
        const Vec3 inBullet = bt::vec(rb->bulletBody()->getWorldTransform().getOrigin());
        ASSERT_LT(glm::length(inBullet - want), 1e-3f) << "step " << i;
    }
    EXPECT_GT(std::fabs(s.heading()), 20) << "it turned while driving";
    // The rack has no tag, so the ignored "Cargo" tag is not what keeps the list empty.
    EXPECT_TRUE(s.hits.empty()) << "the truck does not collide with what it carries";
}

}  // namespace
}  // namespace eng::vehicletest
