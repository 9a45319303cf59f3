// Which mission, kind, difficulty and destination each level gets, and the mission's budget and
// cargo health that follow from the destination's distance and the difficulty.
#include <cmath>

#include "game_fixture.h"

namespace lc::testing {
namespace {

class MissionSelectionTest : public GameTest {
protected:
    // `missions` mission objects at the origin (so every one sees the same distance order) and
    // `points` destination points at 100, 110, 120 ... m along the axes, listed out of order.
    void build(int missions, int points) {
        gameManager();
        manager = object("MissionManager")->addComponent<MissionManager>();
        for (int i = 0; i < missions; ++i) {
            Mission* m = mission("Mission " + std::to_string(i));
            m->gameObject().transform().setEulerAngles({0, 30.0f * static_cast<float>(i), 0});
            manager->missionList.emplace_back(&m->gameObject());
        }
        const eng::Vec3 axes[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
        std::vector<eng::GameObject*> made;
        for (int j = 0; j < points; ++j)
            made.push_back(destination("DestinationPoint " + std::to_string(j),
                                       axes[j % 4] * (100.0f + 10.0f * static_cast<float>(j))));
        // Scrambled, so the choice must come from the sort.
        for (int j = 0; j < points; ++j)
            manager->destinationPointList.emplace_back(made[static_cast<size_t>((j * 7) % points)]);
    }
    Mission* choose(int32_t level) {
        GameManager::cMission = level;
        manager->SetMission();
        return Mission::cMission();
    }
    MissionManager* manager = nullptr;
};

TEST_F(MissionSelectionTest, ElevenMissionsAndThirtyPointsGiveTheWorkedExample) {
    build(11, 30);
    struct Case {
        int32_t level, difficulty, entry;
        MissionType kind;
        int destination;  // 0 = nearest
    };
    const Case cases[] = {
        {0, 0, 0, MissionType::Time, 4},      {1, 0, 1, MissionType::Damage, 6},
        {9, 0, 9, MissionType::BombTime, 6},  {10, 1, 0, MissionType::Time, 7},
        {25, 2, 5, MissionType::Time, 8},     {60, 6, 0, MissionType::Time, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Mission* m = choose(c.level);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->gameObject().name(), "Mission " + std::to_string(c.entry));
        EXPECT_EQ(manager->difficulty, c.difficulty);
        EXPECT_EQ(m->missionType, c.kind);
        ASSERT_TRUE(m->destinationPoint);
        EXPECT_EQ(m->destinationPoint->name(), "DestinationPoint " + std::to_string(c.destination));
    }
    // The sorted order stays in the list.
    for (size_t j = 0; j < manager->destinationPointList.size(); ++j)
        EXPECT_EQ(manager->destinationPointList[j]->name(), "DestinationPoint " + std::to_string(j));
}

TEST_F(MissionSelectionTest, BudgetAndHealthFollowDistanceAndClampedDifficulty) {
    build(11, 30);
    // Level 0: the fifth nearest point, 140 m away, no difficulty.
    Mission* m = choose(0);
    EXPECT_EQ(m->startMissionTime, 140);
    EXPECT_EQ(m->missionTime, 140);
    EXPECT_EQ(m->startCargoHealth, 100);
    EXPECT_EQ(m->cargoHealth, 100);
    // Level 60: difficulty 6 reaches the 13th point (220 m) unclamped, but the mission clamps its
    // own copy to 5: 220 - 5 x 22 = 110 s and health 50.
    m = choose(60);
    EXPECT_EQ(m->startMissionTime, 110);
    EXPECT_EQ(m->startCargoHealth, 50);
}

TEST_F(MissionSelectionTest, TheLastEntryIsNeverUsedAndEachCycleIsHarder) {
    build(4, 30);
    EXPECT_EQ(choose(2)->gameObject().name(), "Mission 2");
    Mission* again = choose(3);  // n - 1: entry 0 at difficulty 1
    EXPECT_EQ(again->gameObject().name(), "Mission 0");
    EXPECT_EQ(manager->difficulty, 1);
    for (int32_t level = 0; level < 40; ++level) EXPECT_NE(choose(level)->gameObject().name(), "Mission 3");
}

TEST_F(MissionSelectionTest, FewPointsAndHighDifficultiesStayInsideTheList) {
    build(3, 4);
    // Fewer than 5 points: from level 1 on, the nearest point plus the difficulty.
    EXPECT_EQ(choose(1)->destinationPoint->name(), "DestinationPoint 0");
    EXPECT_EQ(choose(2)->destinationPoint->name(), "DestinationPoint 1");
    // A very high difficulty takes the farthest point.
    EXPECT_EQ(choose(1000)->destinationPoint->name(), "DestinationPoint 3");
    EXPECT_EQ(choose(2147483647)->destinationPoint->name(), "DestinationPoint 3");
}

TEST_F(MissionSelectionTest, ListsTheSelectionCannotUseAreReportedNotCrashedOn) {
    gameManager();
    manager = object("MissionManager")->addComponent<MissionManager>();
    manager->SetMission();  // no missions
    EXPECT_EQ(Mission::cMission(), nullptr);
    EXPECT_FALSE(errors.empty());

    // One mission only: every level uses it, one step harder each level.
    errors.clear();
    Mission* only = mission("Mission 0");
    manager->missionList.emplace_back(&only->gameObject());
    manager->destinationPointList.emplace_back(destination("DestinationPoint 0", {50, 0, 0}));
    EXPECT_EQ(choose(3), only);
    EXPECT_EQ(manager->difficulty, 3);

    // A negative saved level plays as level 0.
    EXPECT_EQ(choose(-5), only);
    EXPECT_EQ(manager->difficulty, 0);
    EXPECT_FALSE(errors.empty());
}

TEST_F(MissionSelectionTest, SetMissionTruncatesTheBudgetAndKeepsAnUnknownKind) {
    GameManager* gm = gameManager();
    Mission* m = mission("Mission 0");
    struct Case {
        float metres, perMetre;
        int32_t difficulty, budget, health;
    };
    const Case cases[] = {
        {9.5f, 1, 0, 9, 100}, {100, 1, 5, 50, 50}, {257.8f, 1, 2, 207, 80},
        {100, 1, -3, 100, 100}, {100, 1, 9, 50, 50}, {30, 2.5f, 1, 68, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.metres) + " m, difficulty " + std::to_string(c.difficulty));
        gm->missionTimeKM = c.perMetre;
        eng::GameObject* dp = destination("dp", {0, 0, c.metres});
        m->SetMission(3, dp, c.difficulty);
        EXPECT_EQ(m->startMissionTime, c.budget);
        EXPECT_EQ(m->missionTime, c.budget);
        EXPECT_EQ(m->startCargoHealth, c.health);
        EXPECT_EQ(m->cargoHealth, c.health);
        EXPECT_EQ(m->destinationPoint.get(), dp);
        EXPECT_EQ(Mission::cMission(), m);
    }
    m->SetMission(7, nullptr, 0);
    EXPECT_EQ(m->missionType, MissionType::Bomb) << "a kind outside 0..4 leaves the kind as it was";
}

}  // namespace
}  // namespace lc::testing
