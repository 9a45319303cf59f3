// The scene's context and its signals: listeners hear in order and end with their owner, a scene
// load starts a fresh context, and the driving scene's mission tells its screens in the order of
// the mission rules.
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "game/base/scene_context.h"
#include "game/base/signal.h"
#include "game/shell/save_data.h"
#include "game/truck/player_car.h"
#include "tests/game/missions/game_fixture.h"

namespace lc::testing {
namespace {

// Does nothing itself; it gives a connection an owner whose end can be tested.
class Listener : public eng::Component {};

class SceneContextTest : public GameTest {
protected:
    // Each listener sits on an object of its own, so destroying one leaves the others connected.
    eng::Component* listener(const std::string& name) { return object(name)->addComponent<Listener>(); }
};

TEST_F(SceneContextTest, ListenersRunInOrderAndEndWithTheirOwner) {
    Signal<int> s;
    std::vector<std::string> heard;
    eng::Component* a = listener("A");
    eng::Component* b = listener("B");
    // A connection with an owner ends with it; one with a null owner stays until the signal itself
    // goes.
    s.connect(a, [&](int v) { heard.push_back("a" + std::to_string(v)); });
    s.connect(nullptr, [&](int v) { heard.push_back("free" + std::to_string(v)); });
    s.connect(b, [&](int v) {
        heard.push_back("b" + std::to_string(v));
        // Connected while the signal runs: heard from the next emit on.
        if (v == 1) s.connect(nullptr, [&](int w) { heard.push_back("late" + std::to_string(w)); });
    });
    s.emit(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "free1", "b1"}));

    // Destroyed at once and not at the end of a frame, as no frame runs before the next emit.
    world.destroyImmediate(&a->gameObject());
    heard.clear();
    s.emit(2);
    // The late listener comes last, in order of connection. Only a value of 1 connects it, so this
    // second emit adds no other.
    EXPECT_EQ(heard, (std::vector<std::string>{"free2", "b2", "late2"})) << "a destroyed owner hears nothing";
    // The free, "b" and late listeners remain; the one of the destroyed owner is no longer
    // counted.
    EXPECT_EQ(s.listenerCount(), 3u);
}

TEST_F(SceneContextTest, ASceneLoadStartsAFreshContext) {
    // Puts in one of each object that can be reached through a static call, so the checks after
    // the next load have something to lose.
    world.registerScene("A", [](eng::World& w) {
        w.createObject("Gui")->addComponent<GuiManager>();
        w.createObject("Mission 0")->addComponent<Mission>();
        w.createObject("GameManager")->addComponent<GameManager>();
    });
    world.registerScene("B", [](eng::World&) {});
    ASSERT_TRUE(world.loadSceneNow("A"));
    // Set by hand, so that the null check after loading B shows the load cleared it.
    Mission::setCMission(world.findComponent<Mission>());
    ASSERT_NE(Mission::cMission(), nullptr);
    ASSERT_NE(GuiManager::myGuiManager(), nullptr);
    ASSERT_NE(GameManager::myGameManager(), nullptr);
    int heard = 0;
    SceneContext::current().missionSignals.failed.connect(nullptr, [&](FailReason) { ++heard; });
    // The GUI connected itself during the load, before this test did.
    EXPECT_EQ(SceneContext::current().missionSignals.failed.listenerCount(), 2u) << "the GUI and this test";

    ASSERT_TRUE(world.loadSceneNow("B"));
    EXPECT_EQ(Mission::cMission(), nullptr);
    EXPECT_EQ(GuiManager::myGuiManager(), nullptr);
    EXPECT_EQ(GameManager::myGameManager(), nullptr);
    EXPECT_EQ(PlayerCar::playerCar(), nullptr);
    // The context is asked for again after the load: this emit goes to the new scene's signal,
    // which has no listeners.
    SceneContext::current().missionSignals.failed.emit(FailReason::Other);
    EXPECT_EQ(heard, 0) << "a listener of the old scene's context is gone with it";
    EXPECT_EQ(SceneContext::current().missionSignals.failed.listenerCount(), 0u);
}

// What the mission of the driving scene tells its screens at the level start, for each kind.
std::vector<std::string> expectedStart(MissionType kind, const Mission& m) {
    // The timed-damage kind is in both groups, so it expects the timer lines first and then the
    // health lines.
    const bool timer = kind == MissionType::Time || kind == MissionType::TimeDamage || kind == MissionType::BombTime;
    const bool health = kind == MissionType::Damage || kind == MissionType::TimeDamage;
    std::vector<std::string> out{"timer off", "health off"};
    // The first time shown is already one below the start: a mission of 60 tells "time 59".
    if (timer) out.insert(out.end(), {"timer on", "time " + std::to_string(m.startMissionTime - 1)});
    if (health) out.insert(out.end(), {"health on", "health " + std::to_string(m.startCargoHealth)});
    const std::string items = std::to_string(m.startCargoItemCount);
    // At the start nothing is lost, so both numbers are the full load, as in "cargo 5/5".
    out.insert(out.end(), {"cargo on", "cargo " + items + "/" + items});
    if (health) out.push_back("health " + std::to_string(m.startCargoHealth));  // the hit of 0
    out.insert(out.end(), {"announced " + std::to_string(static_cast<int>(kind)), "started"});
    return out;
}

TEST_F(SceneContextTest, TheDrivingScenesMissionTellsItsScreensInTheOrderOfTheRules) {
    eng::ContentLibrary library;
    library.install(world);
    for (int level : {0, 1, 2, 3, 4}) {
        // Set before the load, as the level to play is picked through the saved value.
        SaveData::CLevel(level);
        ASSERT_TRUE(world.loadSceneNow("F"));
        // Heard after the creation steps, before the start step that starts the mission.
        std::vector<std::string> heard;
        // Fetched inside the loop, after the load: each load brings a new context, and a reference
        // kept from the level before would no longer be the current one.
        MissionSignals& m = SceneContext::current().missionSignals;
        auto onOff = [](bool a) { return std::string(a ? " on" : " off"); };
        m.timerShown.connect(nullptr, [&](bool a) { heard.push_back("timer" + onOff(a)); });
        m.timeChanged.connect(nullptr, [&](int32_t t) { heard.push_back("time " + std::to_string(t)); });
        m.healthShown.connect(nullptr, [&](bool a) { heard.push_back("health" + onOff(a)); });
        m.healthChanged.connect(nullptr, [&](int32_t h) { heard.push_back("health " + std::to_string(h)); });
        m.cargoShown.connect(nullptr, [&](bool a) { heard.push_back("cargo" + onOff(a)); });
        m.cargoChanged.connect(nullptr, [&](int32_t a, int32_t c) {
            heard.push_back("cargo " + std::to_string(a) + "/" + std::to_string(c));
        });
        m.announced.connect(nullptr, [&](int32_t k) { heard.push_back("announced " + std::to_string(k)); });
        m.started.connect(nullptr, [&] { heard.push_back("started"); });
        // One frame is enough to run the start step, in which the mission sends all the lines
        // expected here.
        world.frame(1.0f / 60);
        const Mission* mission = Mission::cMission();
        ASSERT_NE(mission, nullptr) << "level " << level;
        // Without this an uncounted load would still match, as "cargo 0/0" on both sides.
        EXPECT_GT(mission->startCargoItemCount, 0) << "the truck's load was counted";
        // The whole list is compared, so an extra, missing or misplaced signal fails. The expected
        // one is built only now, from the mission's values after its start.
        EXPECT_EQ(heard, expectedStart(mission->missionType, *mission)) << "level " << level;
    }
}

}  // namespace
}  // namespace lc::testing
