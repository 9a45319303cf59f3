// A mission that ends inside a physics step (a blast, the last of the health, the last item
// lost, the clock, giving up) takes the cargo's bodies out of the world while the step, the
// truck and its controller still know them. The level must run on unharmed (the sanitizer
// build aborts on any use of a freed body).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/truck_controller.h"
#include "game/shell/save_data.h"
#include "game/truck/player_car.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

using eng::Vec3;

// Runs `action` once, from inside a physics step: in its own physics step, or when the truck
// first touches its object.
class InStep : public eng::Component {
public:
    std::function<void()> action;
    bool onContact = false;
    bool done = false;
    void onPhysicsStep() override {
        if (!onContact) fire();
    }
    void onCollisionEnter(const eng::Collision& c) override {
        if (onContact && c.gameObject && c.gameObject->isDescendantOf(PlayerCar::playerCarGo())) fire();
    }

private:
    void fire() {
        if (done || !action) return;
        done = true;
        action();
    }
};

class MissionEndInStepTest : public LevelTest {
protected:
    // Level `level` started and driving, its truck set on the road facing the side of a
    // building 63 m ahead.
    Mission* driveAt(int32_t level) {
        eng::prefs().deleteAll();
        SaveData::CLevel(level);
        startLevel();
        Mission* m = Mission::cMission();
        EXPECT_NE(m, nullptr);
        truck = PlayerCar::playerCarGo();
        EXPECT_NE(truck, nullptr);
        wall = world.find("Building 0");
        EXPECT_NE(wall, nullptr);
        if (!m || !truck || !wall) return nullptr;
        truck->transform().setPositionAndRotation({315, 1, 48.2f}, eng::math::euler(0, -90, 0));
        frames(60);
        return m;
    }

    // The truck and the rest of the level after the end: the failure panel is up, the load
    // is gone from the world, and the truck still stands on its wheels.
    void expectFailedAndRunningOn(Mission* m) {
        frames(180);
        EXPECT_TRUE(m->doneMission);
        EXPECT_EQ(Mission::cMission(), nullptr);
        EXPECT_TRUE(GuiManager::myGuiManager()->panelMissionF->activeSelf());
        auto* car = truck->getComponent<PlayerCar>();
        for (const auto& item : car->cargoList) EXPECT_FALSE(item && item->activeInHierarchy());
        auto* rb = truck->getComponent<eng::RigidBody>();
        ASSERT_NE(rb->bulletBody(), nullptr) << "the truck stays in the world";
        world.time().scale = 1;  // the failure pauses the level; the physics runs on regardless
        frames(120);
        EXPECT_GT(truck->transform().up().y, 0.5f);
        EXPECT_LT(truck->transform().position().y, 5);
    }

    eng::GameObject* truck = nullptr;
    eng::GameObject* wall = nullptr;
};

// The drive of the report: six seconds of gas on the bomb level, a handbrake turn right then
// left, then on into a building.
TEST_F(MissionEndInStepTest, TheBombLevelBlowsUpAndTheLevelRunsOn) {
    eng::prefs().deleteAll();
    SaveData::CLevel(3);
    startLevel();
    Mission* m = Mission::cMission();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->missionType, MissionType::Bomb);
    truck = PlayerCar::playerCarGo();
    auto step = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.016f); ++i) {
            world.frame(0.016f);
            eng::input().clearFrameAxes();
        }
    };
    press("gasButton", 1);
    step(6);
    press("handbrakeButton", 2);
    press("rightButton", 3);
    step(1.5f);
    release("rightButton", 3);
    press("leftButton", 3);
    step(1.5f);
    release("leftButton", 3);
    release("handbrakeButton", 2);
    step(1);
    if (!m->doneMission) {
        // Not blown up yet: straight into the side of a building.
        truck->transform().setPositionAndRotation({315, 1, 48.2f}, eng::math::euler(0, -90, 0));
        step(10);
    }
    release("gasButton", 1);
    ASSERT_TRUE(m->doneMission) << "the load blew up";
    EXPECT_EQ(m->cargoHealth, m->startCargoHealth) << "a blast, not worn-out health";
    expectFailedAndRunningOn(m);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Every kind, every way it can fail, from a component's physics step and from a contact.
TEST_F(MissionEndInStepTest, EveryKindFailsFromInsideAStepInEveryWayItCan) {
    enum class Way { Blast, Health, LastItem, Clock, GiveUp };
    struct Case {
        int32_t level;  // its mission kind is level mod 5 for the first levels
        Way way;
        bool onContact;
    };
    std::vector<Case> cases;
    for (int32_t kind = 0; kind < 5; ++kind) {
        std::vector<Way> ways{Way::LastItem, Way::GiveUp};
        if (kind == 3 || kind == 4) ways.push_back(Way::Blast);
        if (kind == 1 || kind == 2) ways.push_back(Way::Health);
        if (kind == 0 || kind == 2 || kind == 4) ways.push_back(Way::Clock);
        for (Way w : ways)
            for (bool contact : {false, true})
                if (!(contact && (w == Way::Blast || w == Way::Health)))  // those are contacts already
                    cases.push_back({kind, w, contact});
    }
    const char* names[] = {"blast", "health", "last item", "clock", "give up"};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.level) + ", " + names[static_cast<int>(c.way)] +
                     (c.onContact ? ", in a contact" : ", in a physics step"));
        Mission* m = driveAt(c.level);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(static_cast<int32_t>(m->missionType), c.level);
        ASSERT_FALSE(m->doneMission);
        auto* in = wall->addComponent<InStep>();
        in->onContact = c.onContact;
        switch (c.way) {
            case Way::Blast: break;  // the hit itself
            case Way::Health: m->cargoHealth = 1; break;
            case Way::LastItem:
                in->action = [m] { while (!m->doneMission) m->SetCargoC(); };
                break;
            case Way::Clock:
                in->action = [m] {
                    m->missionTime = 1;
                    m->StartTimer();
                };
                break;
            case Way::GiveUp:
                in->action = [] { PlayerCar::playerCar()->ToBase(); };
                break;
        }
        press("gasButton", 1);
        for (int i = 0; i < 600 && !m->doneMission; ++i) frames(1);
        release("gasButton", 1);
        ASSERT_TRUE(m->doneMission);
        expectFailedAndRunningOn(m);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
