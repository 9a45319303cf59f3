// The boosters panel: each booster's effect, the first one free, the others for a rewarded ad,
// each once per level.
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/truck_controller.h"
#include "game/missions/cargo_item.h"
#include "game/missions/ui_store.h"
#include "game/truck/player_car.h"
#include "level_gui_fixture.h"

namespace lc::testing {
namespace {

// Builds the boosters panel with its three buttons, a running mission of 207 seconds and the
// paused time scale, then works it through clicks alone. The first booster taken applies at once
// and sets setFirstUpgrade, which turns on the ad indicators of the others. From then on a click
// only opens an ad, and the effect comes when the ad is finished. expectTaken() checks the state
// that every used booster ends in, whichever way it was obtained.
class BoostersTest : public LevelGuiFixture {
protected:
    using Booster = UIStore::Booster;

    BoostersTest() {
        world.time().scale = GuiManager::kPausedTimeScale;  // the panel is shown paused
        level();
        store = object("panelStore")->addComponent<UIStore>();
        // Pairs each button field with its object name through member pointers, so one loop builds
        // all three alike.
        for (auto [field, name] : {std::pair{&UIStore::btnCargo, "btnCargo"}, std::pair{&UIStore::btnTime, "btnTime"},
                                   std::pair{&UIStore::btnSpeed, "btnSpeed"}}) {
            eng::GameObject* b = object(name, {0, 0, 0}, &store->gameObject());
            store->*field = b->addComponent<eng::Button>();
            // Becomes the button's first child, which is where indicator() looks for it.
            object("adIndicator", {0, 0, 0}, b)->setActive(false);
        }
        running = mission("Mission 0");
        // Both times start equal, so a test can tell a change to the remaining time from a change
        // to the star budget.
        running->startMissionTime = running->missionTime = 207;
        Mission::setCMission(running);
        // Must come after the fields are filled in, or the start step would find no buttons to
        // wire.
        world.frame(0.02f);  // start steps: the buttons are wired
    }

    eng::Button* button(Booster b) const {
        return b == Booster::Cargo ? store->btnCargo.get() : b == Booster::Time ? store->btnTime.get()
                                                                                : store->btnSpeed.get();
    }
    bool indicator(Booster b) const { return button(b)->gameObject().child(0)->activeSelf(); }
    bool taken(Booster b) const { return !button(b)->interactable(); }
    // A taken booster's button is faded to a quarter once its fade has run.
    void expectTaken(Booster b) {
        // Long enough for the fade to finish, even though the panel runs at the paused time scale.
        run(0.3f);
        EXPECT_TRUE(taken(b));
        EXPECT_FALSE(indicator(b));
        EXPECT_FLOAT_EQ(alpha(&button(b)->gameObject()), 0.25f);
        // A used button stays visible; it is only faded and disabled.
        EXPECT_TRUE(button(b)->gameObject().activeSelf());
    }

    // A truck of the game's templates; its vehicle controller is the speed booster's target.
    eng::TruckController* truck() {
        eng::PrefabRef p = world.prefab("Truck0");
        EXPECT_TRUE(p);
        world.instantiate(*p, {0, 1, 0}, eng::Quat(1, 0, 0, 0));
        // Gives the new truck its start step before the static accessor is asked for its
        // controller.
        world.frame(0.02f);
        return PlayerCar::vehicleController();
    }

    UIStore* store;
    Mission* running;
};

TEST_F(BoostersTest, TheTimeBoosterAddsATruncatedQuarterAndLeavesTheStarBudget) {
    // Near the top of the range the boosted time stays there instead of wrapping negative.
    const std::pair<int32_t, int32_t> cases[] = {{207, 258}, {0, 0}, {3, 3}, {4, 5}, {300, 375}, {2147483647, 2147483647}, {1800000000, 2147483647}, {-8, -10}};
    // A quarter is added with its fraction cut off towards zero: 207 gains 51 and gives 258, 3
    // gains nothing, and -8 goes to -10. 1800000000 would come to 2250000000, past the int32_t
    // limit, so it is held at 2147483647.
    for (auto [before, after] : cases) EXPECT_EQ(UIStore::BoostedTime(before), after) << before;
    click(store->btnTime);
    EXPECT_EQ(running->missionTime, 258);
    EXPECT_EQ(running->startMissionTime, 207);
    EXPECT_EQ(hudText(hud()->textTime), "4:18") << "the HUD shows the new time at once";
    expectTaken(Booster::Time);
}

TEST_F(BoostersTest, TheFirstIsFreeAndMarksTheOthersAsPaid) {
    eng::TruckController* vc = truck();
    ASSERT_NE(vc, nullptr);
    // Read before the click, since the booster changes the controller's own values.
    const float speed = vc->maxSpeed(), torque = vc->engineTorque();
    click(store->btnSpeed);
    EXPECT_FLOAT_EQ(vc->maxSpeed(), speed * 1.25f);
    EXPECT_FLOAT_EQ(vc->engineTorque(), torque * 1.25f);
    EXPECT_TRUE(store->setFirstUpgrade);
    EXPECT_TRUE(indicator(Booster::Cargo));
    EXPECT_TRUE(indicator(Booster::Time));
    expectTaken(Booster::Speed);
    // The button is disabled by now; a second boost would bring the speed to 1.5625 times the
    // original.
    click(store->btnSpeed);
    EXPECT_FLOAT_EQ(vc->maxSpeed(), speed * 1.25f) << "once per level";
}

TEST_F(BoostersTest, APaidBoosterWaitsForAnAdWatchedToTheEnd) {
    // Uses up the free booster, so the time booster below has to be paid for with an ad.
    click(store->btnCargo);
    ASSERT_TRUE(store->setFirstUpgrade);
    adsReady(false);
    click(store->btnTime);
    EXPECT_EQ(running->missionTime, 207) << "no ad ready: nothing applied";
    adsReady(true);
    click(store->btnTime);
    EXPECT_EQ(running->missionTime, 207) << "nothing before the ad has been watched";
    // Closing an ad early gives nothing but also costs nothing: the button stays enabled with its
    // indicator on, so the next click can open another ad.
    eng::services().closeAd();
    EXPECT_EQ(running->missionTime, 207) << "closed early";
    EXPECT_FALSE(taken(Booster::Time));
    EXPECT_TRUE(indicator(Booster::Time));
    click(store->btnTime);
    eng::services().finishAd();
    EXPECT_EQ(running->missionTime, 258);
    expectTaken(Booster::Time);
}

TEST_F(BoostersTest, AllThreeTakenLeaveThreeFadedDisabledButtonsWithoutIndicators) {
    eng::TruckController* vc = truck();
    ASSERT_NE(vc, nullptr);
    // Takes the free turn, so no ad follows; the two in the loop each need one finished before
    // they apply.
    click(store->btnTime);
    for (const auto& b : {store->btnCargo, store->btnSpeed}) {
        click(b);
        eng::services().finishAd();
    }
    for (Booster b : {Booster::Cargo, Booster::Time, Booster::Speed}) expectTaken(b);
}

TEST_F(BoostersTest, TheCargoBoosterFixesTheItemsOnBoard) {
    eng::GameObject* item = object("Crate", {0, 2, 0});
    auto* body = item->addComponent<eng::RigidBody>();
    item->addComponent<eng::BoxCollider>();
    auto* cargo = item->addComponent<CargoItem>();
    cargo->rigid = body;
    // Lets the item start before the click, with its body already assigned.
    world.frame(0.02f);
    ASSERT_FALSE(body->isKinematic());
    click(store->btnCargo);
    // A kinematic body is no longer moved by forces or gravity, which is what holds the load in
    // place.
    EXPECT_TRUE(body->isKinematic());
    expectTaken(Booster::Cargo);
}

TEST_F(BoostersTest, WithoutARunningMissionTheTimeBoosterIsReportedAndNotUsedUp) {
    Mission::setCMission(nullptr);
    click(store->btnTime);
    // A failed attempt must not use up the free booster, so the flag stays off, the button stays
    // enabled and exactly one error is reported.
    EXPECT_FALSE(store->setFirstUpgrade);
    EXPECT_FALSE(taken(Booster::Time));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace lc::testing
