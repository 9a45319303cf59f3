// A cargo item's upward damping, its loss check and being fixed to the truck.
#include "engine/physics/box_collider.h"
#include "game/missions/cargo_item.h"
#include "game_fixture.h"

namespace lc::testing {
namespace {

// Runs single cargo items under a load and watches what their physics steps and their repeating
// check do to them. An item takes its damping threshold from the game manager when it is added, so
// tests set that value first. Its check measures the distance to the check point and, beyond the
// limit, detaches the item and lowers the count of the current mission if that has not ended.
// Attaching takes the opposite path and makes the item a fixed part of the load.
class CargoItemTest : public GameTest {
protected:
    CargoItemTest() {
        checkPoint = object("cargoCP", {0, 1, 0});
        load = object("Load", {0, 1, 0});
    }
    // A loose item of the load, `dz` m ahead of the check point (behind it when negative),
    // measuring against it.
    CargoItem* item(const std::string& name, float dz) {
        // The load and the check point stand at the same place, so dz is also the item's distance
        // from the check point.
        eng::GameObject* o = object(name, {0, 0, dz}, load);
        o->setTag("Cargo");
        o->addComponent<eng::BoxCollider>();
        auto* body = o->addComponent<eng::RigidBody>();
        body->setUseGravity(false);
        auto* c = o->addComponent<CargoItem>();
        c->cpTransform = &checkPoint->transform();
        return c;
    }
    eng::GameObject* checkPoint;
    eng::GameObject* load;
};

TEST_F(CargoItemTest, UpwardMotionIsHalvedEachPhysicsStepDownwardIsNot) {
    // With a threshold of 0 every upward speed is damped. It is set before the items are made,
    // because they copy it when added.
    gameManager()->cargoVelocityYReduce = 0;
    CargoItem* up = item("cargo up", 0);
    CargoItem* down = item("cargo down", 3);
    EXPECT_TRUE(up->rigid);
    EXPECT_EQ(up->goTransform.get(), &up->transform());
    up->rigid->setVelocity({1, 4, 0});
    down->rigid->setVelocity({0, -4, 2});
    run(0.02f);
    EXPECT_NEAR(up->rigid->velocity().y, 2, 1e-3f);
    EXPECT_NEAR(up->rigid->velocity().x, 1, 1e-3f);
    // Two more steps of 0.02 s halve the speed twice, from 2 to 1 to 0.5.
    run(0.04f);
    EXPECT_NEAR(up->rigid->velocity().y, 0.5f, 1e-3f);
    EXPECT_NEAR(down->rigid->velocity().y, -4, 1e-3f);
    EXPECT_NEAR(down->rigid->velocity().z, 2, 1e-3f);
}

TEST_F(CargoItemTest, TheThresholdComesFromTheLevelSettings) {
    gameManager()->cargoVelocityYReduce = 3;
    CargoItem* c = item("cargo", 0);
    EXPECT_FLOAT_EQ(c->velocityYReduce, 3);
    // 2.5 lies under the threshold of 3, so five physics steps leave it untouched.
    c->rigid->setVelocity({0, 2.5f, 0});
    run(0.1f);
    EXPECT_NEAR(c->rigid->velocity().y, 2.5f, 1e-3f);
}

TEST_F(CargoItemTest, AnItemBeyondSevenMetresIsLostOnceAtTheNextCheck) {
    gameManager();
    Mission* m = mission("Mission 0");
    m->SetMission(1, destination("dp", {0, 0, 100}), 0);
    m->startCargoItemCount = m->cargoItemCount = 3;
    // Exactly 7 m still counts as on board. The lost item lies behind the check point, which shows
    // that the distance matters and not its direction.
    CargoItem* onBoard = item("cargo on board", 7);
    CargoItem* off = item("cargo off", -7.01f);
    run(0.9f);
    EXPECT_EQ(m->cargoItemCount, 3) << "the first check comes 1 s after loading";
    EXPECT_EQ(off->gameObject().parent(), load);
    run(0.2f);
    EXPECT_EQ(m->cargoItemCount, 2);
    EXPECT_EQ(off->gameObject().parent(), nullptr);
    EXPECT_EQ(onBoard->gameObject().parent(), load);
    EXPECT_NEAR(off->transform().position().z, -7.01f, 1e-3f) << "detached where it is";
    // A lost item stops its own repeating check; otherwise it would be counted again every time.
    EXPECT_FALSE(off->isInvoking());
    run(10);
    EXPECT_EQ(m->cargoItemCount, 2) << "counted once";
    EXPECT_TRUE(onBoard->isInvoking("CheckCargo"));
}

TEST_F(CargoItemTest, ALossAfterTheMissionsEndIsNotCounted) {
    gameManager();
    Mission* m = mission("Mission 0");
    m->SetMission(1, destination("dp", {0, 0, 100}), 0);
    m->startCargoItemCount = m->cargoItemCount = 2;
    // The mission fails before the item exists, so the check still detaches the item but must
    // leave the count at 2.
    m->FMission();
    CargoItem* off = item("cargo", 20);
    run(1.1f);
    EXPECT_EQ(off->gameObject().parent(), nullptr);
    EXPECT_EQ(m->cargoItemCount, 2);
}

TEST_F(CargoItemTest, AttachingFixesTheItemAtItsStartRotation) {
    gameManager();
    eng::GameObject* o = object("cargo", {0, 1, 2}, load);
    o->transform().setLocalEulerAngles({0, 45, 0});
    o->addComponent<eng::BoxCollider>();
    o->addComponent<eng::RigidBody>();
    auto* c = o->addComponent<CargoItem>();
    EXPECT_NEAR(c->startRotetion.y, 45, 1e-3f);
    // The item is turned after its start rotation was recorded, so attaching has a different
    // rotation to undo. Its position must stay as it is.
    o->transform().setLocalEulerAngles({10, 80, 5});
    const eng::Vec3 local = o->transform().localPosition();
    c->AttachCargo();
    EXPECT_TRUE(c->rigid->isKinematic());
    EXPECT_FALSE(o->getComponent<eng::BoxCollider>()->enabled());
    const eng::Vec3 e = o->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 45, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_EQ(o->transform().localPosition(), local);
    // It rides with the load from now on.
    load->transform().setPosition({0, 1, 30});
    run(0.1f);
    // The item's local z of 2 on a load moved to 30 puts it at 32, although it has a body of its
    // own.
    EXPECT_NEAR(o->transform().position().z, 30 + local.z, 1e-3f);
}

}  // namespace
}  // namespace lc::testing
