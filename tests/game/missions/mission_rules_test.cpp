// The mission's rules: the countdown, hits on each kind, lost cargo, the star result, and what a
// delivery or a failure writes to the saved state.
#include <signal.h>

#include <utility>
#include <vector>

#include "game/shell/save_data.h"
#include "game_fixture.h"

namespace lc::testing {
namespace {

// Drives missions through their own calls and compares their fields, the HUD and the saved values
// with what each kind of mission allows. configured() sets a mission up and started() also starts
// it; a test then lets game time run, deals hits, drops items or delivers. Missions made by one
// test share the world, the HUD and the static current mission. The end of a mission leaves the
// time scale at its paused value, so the loops that start several missions set it back to 1 after
// each.
class MissionRulesTest : public GameTest {
protected:
    // A configured mission of `kind` whose destination is `metres` straight ahead, with six
    // cargo items counted as loaded (the fixture has no truck).
    Mission* configured(MissionType kind, float metres = 100, int32_t difficulty = 0, int32_t items = 6) {
        gameManager();
        spawnManager();
        // Numbers the mission and its destination, so each further one in a test gets its own
        // names and stands 1000 m along z from the one before.
        const int n = made_++;
        Mission* m = mission("Mission " + std::to_string(n), {0, 0, 1000.0f * static_cast<float>(n)});
        eng::GameObject* dp = destination("DestinationPoint " + std::to_string(n),
                                          m->gameObject().transform().position() + eng::Vec3{0, 0, metres});
        m->SetMission(static_cast<int32_t>(kind), dp, difficulty);
        // Set by hand after SetMission and before any start, because the HUD takes its total from
        // here: with 3 items the readout begins at "3 / 3".
        m->startCargoItemCount = m->cargoItemCount = items;
        return m;
    }
    // Configured, started, and the start panel's pause lifted so game time runs.
    Mission* started(MissionType kind, float metres = 100, int32_t difficulty = 0, int32_t items = 6) {
        GuiManager* g = gui();
        Mission* m = configured(kind, metres, difficulty, items);
        m->StartMission();
        g->PauseGame(false);
        return m;
    }
    // Missions made so far by this test; it only grows, so names and places never repeat within a
    // test.
    int made_ = 0;
};

// At one second of budget per metre, 5 m gives 5 s. The tick inside the start takes it to 4, and
// the ticks after 1, 2, 3 and 4 s take it to 3, 2, 1 and 0, so a budget of 5 is used up after four
// seconds of game time.
TEST_F(MissionRulesTest, TheCountdownTicksAtOnceThenEverySecondAndFailsAtZero) {
    Mission* m = started(MissionType::Time, 5);
    // Taken after the start, so the comparison further down shows only what the failure itself
    // writes.
    const auto before = saved();
    EXPECT_EQ(m->startMissionTime, 5);
    EXPECT_EQ(m->missionTime, 4) << "the first tick runs during the start";
    EXPECT_EQ(hudText(hud()->textTime), "0:04");
    EXPECT_TRUE(hud()->panelTime->activeSelf());
    EXPECT_FALSE(hud()->panelHealth->activeSelf());
    EXPECT_TRUE(hud()->panelCargo->activeSelf());
    run(1.1f);
    EXPECT_EQ(m->missionTime, 3);
    run(2.7f);  // 3.8 s: one second still left
    EXPECT_EQ(m->missionTime, 1);
    EXPECT_FALSE(m->doneMission);
    run(0.3f);
    EXPECT_EQ(m->missionTime, 0);
    EXPECT_EQ(hudText(hud()->textTime), "0:00");
    EXPECT_TRUE(m->doneMission);
    EXPECT_EQ(Mission::cMission(), nullptr);
    EXPECT_FALSE(m->destinationPoint->activeSelf());
    EXPECT_TRUE(gui()->shownFailure);
    EXPECT_EQ(saved(), before) << "a failure saves nothing";
    run(5);
    EXPECT_EQ(m->missionTime, 0) << "no tick after the end";
    EXPECT_FLOAT_EQ(world.time().scale, GuiManager::kPausedTimeScale);
}

TEST_F(MissionRulesTest, KindsWithoutATimerDoNotCountDown) {
    Mission* m = started(MissionType::Damage, 5);
    EXPECT_EQ(m->missionTime, 5);
    EXPECT_FALSE(hud()->panelTime->activeSelf());
    EXPECT_TRUE(hud()->panelHealth->activeSelf());
    EXPECT_EQ(hudText(hud()->textHealth), "100%");
    run(8);
    EXPECT_EQ(m->missionTime, 5);
    EXPECT_FALSE(m->doneMission);
}

// 1.5 m is cut to a budget of 1 s, and the tick inside StartMission uses it up. The mission
// therefore fails while StartMission is still running, which must then stop before it opens its
// own panel. The test uses configured() because started() would lift the pause afterwards.
TEST_F(MissionRulesTest, ABudgetBelowTwoSecondsFailsInTheFirstTickAndStopsTheStart) {
    GuiManager* g = gui();
    Mission* m = configured(MissionType::BombTime, 1.5f);
    ASSERT_EQ(m->startMissionTime, 1);
    m->StartMission();
    EXPECT_TRUE(m->doneMission);
    EXPECT_TRUE(g->shownFailure);
    EXPECT_FALSE(g->panelMission->activeSelf()) << "the start panel does not cover the failure";
    EXPECT_TRUE(g->panelMissionF->activeSelf());
    EXPECT_FALSE(m->destinationPoint->activeSelf());
    EXPECT_EQ(SaveData::CLevel(), 0);
}

TEST_F(MissionRulesTest, HitsActByKind) {
    struct Case {
        const char* what;
        MissionType kind;
        int32_t difficulty;
        std::vector<int32_t> hits;
        int32_t health;
        bool failed;
        const char* shown;  // health readout afterwards ("" when the kind shows none)
    };
    // Health starts at 100 less 10 for each step of difficulty: at difficulty 2 it is 80, and a
    // hit of 21 leaves 59. It is not held at 0, so 100 - 60 - 70 ends at -30. A bomb judges each
    // hit alone and adds nothing up: three hits of 7 pass, a single 8 ends the mission, and health
    // stays at 100 either way.
    const Case cases[] = {
        {"time ignores hits", MissionType::Time, 0, {100, 50}, 100, false, ""},
        {"damage lowers health", MissionType::Damage, 0, {30, 20}, 50, false, "50%"},
        {"damage to exactly 0 fails", MissionType::Damage, 0, {100}, 0, true, "0%"},
        {"the fatal hit may go below 0", MissionType::Damage, 0, {60, 70}, -30, true, "-30%"},
        {"hits after the end change nothing", MissionType::Damage, 0, {100, 40}, 0, true, "0%"},
        {"time-damage at difficulty 2 starts at 80", MissionType::TimeDamage, 2, {21}, 59, false, "59%"},
        {"time-damage fails at 0", MissionType::TimeDamage, 5, {49, 1}, 0, true, "0%"},
        {"a bomb takes 7", MissionType::Bomb, 0, {7, 7, 7}, 100, false, ""},
        {"a bomb blows at 8", MissionType::Bomb, 0, {8}, 100, true, ""},
        {"a timed bomb takes 7", MissionType::BombTime, 0, {0, 7}, 100, false, ""},
        {"a timed bomb blows at 8", MissionType::BombTime, 0, {12}, 100, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The label is shared by all cases, so it is cleared to keep an earlier case's readout
        // from passing for this one's.
        hud()->textHealth->text.clear();
        Mission* m = started(c.kind, 100, c.difficulty);
        for (int32_t h : c.hits) m->SetCargoDamage(h);
        EXPECT_EQ(m->cargoHealth, c.health);
        EXPECT_EQ(m->doneMission, c.failed);
        if (*c.shown) {
            EXPECT_EQ(hudText(hud()->textHealth), c.shown);
        }
        if (c.failed) {
            EXPECT_EQ(Mission::cMission(), nullptr);
        }
        // A failed case leaves the game paused, and the next mission has to start at normal speed.
        world.time().scale = 1;
    }
}

TEST_F(MissionRulesTest, LosingTheLastItemFailsEveryKind) {
    // Counts through the values 0 to 4 of MissionType; a new kind needs a higher bound here.
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Mission* m = started(static_cast<MissionType>(kind), 100, 0, 3);
        EXPECT_EQ(hudText(hud()->textCargo), "3 / 3");
        m->SetCargoC();
        m->SetCargoC();
        EXPECT_EQ(hudText(hud()->textCargo), "1 / 3");
        EXPECT_FALSE(m->doneMission);
        m->SetCargoC();
        EXPECT_EQ(hudText(hud()->textCargo), "0 / 3");
        EXPECT_TRUE(m->doneMission);
        EXPECT_TRUE(gui()->shownFailure);
        // The flag stays set once a failure is shown, so it is lowered by hand to make the next
        // kind raise it again.
        gui()->shownFailure = false;
        world.time().scale = 1;
    }
    // Five starts and five failures have written nothing at all to the saved state.
    EXPECT_TRUE(saved().empty());
}

TEST_F(MissionRulesTest, StarsFollowTheKindsConditions) {
    struct Case {
        const char* what;
        MissionType kind;
        int32_t startTime, time, startHealth, health, startItems, items, stars;
    };
    // A load starts from 3 stars and loses one for a lost item and one for missing its kind's
    // condition. The time left must be more than a fifth of the budget in whole numbers: 9 / 5 is
    // 1, so 2 s pass and 1 s does not. The health lost must be less than a fifth: from 50 the
    // limit is 10, so keeping 41 loses 9 and passes. Time-damage has to meet both conditions, and
    // a plain bomb has only its items.
    const Case cases[] = {
        {"time: more than a fifth left", MissionType::Time, 100, 21, 100, 100, 6, 6, 3},
        {"time: exactly a fifth left", MissionType::Time, 100, 20, 100, 100, 6, 6, 2},
        {"time: item lost", MissionType::Time, 100, 50, 100, 100, 6, 5, 2},
        {"time: late and item lost", MissionType::Time, 100, 3, 100, 100, 6, 5, 1},
        {"timed bomb counts time", MissionType::BombTime, 9, 2, 100, 100, 4, 4, 3},
        {"timed bomb: a fifth of 9 is 1", MissionType::BombTime, 9, 1, 100, 100, 4, 4, 2},
        {"damage: under a fifth lost", MissionType::Damage, 100, 100, 100, 81, 6, 6, 3},
        {"damage: a fifth lost", MissionType::Damage, 100, 100, 100, 80, 6, 6, 2},
        {"damage at 50: 41 kept", MissionType::Damage, 0, 0, 50, 41, 6, 6, 3},
        {"time-damage: 21 of 100 lost", MissionType::TimeDamage, 100, 90, 100, 79, 6, 6, 2},
        {"time-damage: late", MissionType::TimeDamage, 100, 10, 100, 100, 6, 6, 2},
        {"time-damage: both kept", MissionType::TimeDamage, 100, 90, 100, 95, 6, 6, 3},
        {"bomb: everything on board", MissionType::Bomb, 0, 0, 100, 100, 6, 6, 3},
        {"bomb: one item lost", MissionType::Bomb, 0, 0, 100, 100, 6, 5, 2},
    };
    // One mission that is never started serves every case. Each case overwrites all seven fields,
    // so nothing carries over from the case before.
    Mission* m = mission("Mission 0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m->missionType = c.kind;
        m->startMissionTime = c.startTime;
        m->missionTime = c.time;
        m->startCargoHealth = c.startHealth;
        m->cargoHealth = c.health;
        m->startCargoItemCount = c.startItems;
        m->cargoItemCount = c.items;
        m->SetMissionMoney();
        EXPECT_EQ(m->missionMoney, c.stars);
    }
}

// The money paid is the new stars less the level's best, and never below 0: 2 over a best of 1
// pays 1, while 2 under a best of 3 pays 0 and keeps the 3. The score, by contrast, gains the full
// stars on every delivery, replays included.
TEST_F(MissionRulesTest, ADeliveryPaysOnlyTheImprovementOverTheLevelsBest) {
    struct Case {
        const char* what;
        int32_t level, best, lost, stars, paid, newBest;
    };
    // A bomb load: 3 stars with everything on board, 2 with an item lost.
    const Case cases[] = {
        {"level 4, best 1, now 2", 4, 1, 1, 2, 1, 2},
        {"first delivery with 3", 0, 0, 0, 3, 3, 3},
        {"replay with 3 when best is 3", 7, 3, 0, 3, 0, 3},
        {"worse than the best", 8, 3, 1, 2, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::prefs().deleteAll();
        SaveData::CLevel(c.level);
        SaveData::PlayerMoney(100);
        SaveData::Scores(10);
        SaveData::doneMissions(2);
        // A best of 0 is left unsaved, so that case is a true first delivery with no entry for the
        // level.
        if (c.best) SaveData::SetMissionStars(c.level, c.best);
        GameManager::cMission = c.level;
        Mission* m = started(MissionType::Bomb);
        for (int i = 0; i < c.lost; ++i) m->SetCargoC();
        // Delivered through the destination's component and not by calling the mission, so the
        // link between the two is tested as well.
        m->destinationPoint->getComponent<DestinationPoint>()->DoneMission();
        EXPECT_TRUE(m->doneMission);
        EXPECT_EQ(m->missionMoney, c.stars);
        EXPECT_EQ(gui()->shownStars, c.stars);
        EXPECT_EQ(SaveData::CLevel(), c.level + 1);
        EXPECT_EQ(SaveData::GetMissionStars(c.level), c.newBest);
        EXPECT_EQ(SaveData::PlayerMoney(), 100 + c.paid);
        EXPECT_EQ(SaveData::Scores(), 10 + c.stars);
        EXPECT_EQ(SaveData::doneMissions(), 3);
        // The key carries the number of deliveries after this one, here 2 + 1.
        EXPECT_EQ(eng::prefs().getInt("m_3", 0), 1);
        EXPECT_FALSE(m->destinationPoint->activeSelf());
        // The money label counts up to the new money on real time, though the level is paused.
        run(1.2f);
        EXPECT_EQ(hudText(gui()->labelPlayerMoney), std::to_string(100 + c.paid));
        world.time().scale = 1;
    }
}

TEST_F(MissionRulesTest, AKillWhileADeliveryIsSavedLeavesAllOfItOrNone) {
    // Level 4 best 1 becomes best 3: every value of the delivery changes.
    const std::vector<std::pair<std::string, int32_t>> before = {
        {"CLevel", 4}, {"doneMissions", 2}, {"mission4", 1}, {"playerMoney", 100}, {"scores", 10}};
    // Three stars over a best of 1 pay 2, and the score gains 3. Both lists stand in key order
    // because the comparison depends on order.
    const std::vector<std::pair<std::string, int32_t>> after = {
        {"CLevel", 5}, {"doneMissions", 3}, {"m_3", 1}, {"mission4", 3}, {"playerMoney", 102}, {"scores", 13}};
    const std::filesystem::path dataDir = eng::prefs().file().parent_path();
    // Reads the file with a fresh reader, since eng::prefs() in this process would answer from its
    // own memory and not show what the killed child left behind.
    auto onDisk = [&] {
        eng::Prefs reader;
        reader.open(dataDir);
        return reader.all();
    };
    // Each write of the delivery is a moment to die at; the worst used to be between the stars
    // and the money, after which a replay pays nothing.
    for (int killAt = 0; killAt <= 6; ++killAt) {
        SCOPED_TRACE("killed before write " + std::to_string(killAt));
        eng::prefs().deleteAll();
        // Written before the hook is set, so these writes are not counted as part of the delivery.
        for (const auto& [k, v] : before) eng::prefs().setInt(k, v);
        GameManager::cMission = 4;
        Mission* m = started(MissionType::Bomb);
        auto deliver = [&] {
            int n = 0;
            // The hook holds references to locals of this lambda, so it has to be removed again
            // before the lambda returns.
            eng::prefs().setWriteHook([&](const std::string&) {
                // SIGKILL cannot be caught, so no destructor or late flush gets a chance to
                // complete the save.
                if (n++ == killAt) raise(SIGKILL);
            });
            m->destinationPoint->getComponent<DestinationPoint>()->DoneMission();
            eng::prefs().setWriteHook({});
        };
        // The delivery calls the hook six times, numbered 0 to 5, once for each changed value.
        // Round 6 therefore finishes; a seventh write would kill the test program itself, so a new
        // saved value needs a higher bound here and an entry in `after`.
        if (killAt < 6) {
            // EXPECT_EXIT runs the delivery in a child process, so only the child dies. Whichever
            // write it dies at, the file must still hold the old state.
            EXPECT_EXIT(deliver(), ::testing::KilledBySignal(SIGKILL), "");
            EXPECT_EQ(onDisk(), before);
        } else {
            deliver();
            EXPECT_EQ(onDisk(), after);
        }
        world.time().scale = 1;
    }
}

TEST_F(MissionRulesTest, AMissionEndsOnlyOnce) {
    // A delivery, then a tick that was still pending and a late failure: nothing more happens.
    Mission* m = started(MissionType::Time, 3);
    run(0.5f);
    m->DoneMission();
    const auto afterDelivery = saved();
    EXPECT_EQ(SaveData::CLevel(), 1);
    // The delivery paused the game; without this the pending tick would not come due and the check
    // below would prove nothing.
    world.time().scale = 1;
    run(4);
    // 3 less the tick of the start; the run after the delivery took nothing more.
    EXPECT_EQ(m->missionTime, 2);
    m->FMission();
    m->DoneMission();
    EXPECT_FALSE(gui()->shownFailure);
    EXPECT_EQ(saved(), afterDelivery);

    // A failure followed by an arrival saves nothing.
    Mission* f = started(MissionType::Damage);
    // Holds what the first mission delivered, so the comparison is with that state and not with an
    // empty one.
    const auto before = saved();
    f->SetCargoDamage(100);
    f->DoneMission();
    EXPECT_EQ(saved(), before);
}

}  // namespace
}  // namespace lc::testing
