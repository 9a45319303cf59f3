// The shipped level's result screens: the failed panel says why the mission failed (a text and an
// icon for each way), the delivered panel shows the money before and after and what it earned.
#include <string>

#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/missions/mission.h"
#include "game/shell/game_localization.h"
#include "game/shell/localization_text.h"
#include "game/shell/save_data.h"
#include "game/truck/player_car.h"
#include "game/ui/gui_manager.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

class ResultScreensTest : public LevelTest {
protected:
    // The reason objects of the failed panel that are showing.
    std::vector<std::string> shownReasons() const {
        std::vector<std::string> out;
        for (const auto& o : GuiManager::myGuiManager()->failReasonGo)
            if (o && o->activeInHierarchy()) out.push_back(o->name());
        return out;
    }

    // The reason's text as the player reads it ("" when it has none).
    static std::string reasonText(const eng::GameObject& reason) {
        for (const eng::GameObject* k : reason.children())
            if (const auto* t = k->getComponent<eng::Text>()) return t->text;
        return "";
    }
};

TEST_F(ResultScreensTest, TheFailedPanelSaysWhyInTheLanguageOfThePlayer) {
    struct Case {
        const char* way;
        int32_t level;  // its mission kind: level mod 5 on the first cycle
        FailReason reason;
        int32_t textId;  // -1: the title alone says it
        int32_t language;
    };
    const Case cases[] = {
        {"the clock runs out", 0, FailReason::TimeOut, 154, 0},
        {"the last item falls off", 0, FailReason::CargoLost, 157, 3},
        {"the cargo's health runs out", 1, FailReason::CargoDestroyed, 155, 1},
        {"a hard hit on explosive cargo", 3, FailReason::Bomb, 156, 2},
        {"the truck sent back to base", 2, FailReason::GaveUp, 230, 0},
        {"a failure from outside the rules", 2, FailReason::Other, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        eng::prefs().deleteAll();
        GameLocalization::cgl = c.language;
        SaveData::CLevel(c.level);
        startLevel();
        Mission* m = Mission::cMission();
        ASSERT_NE(m, nullptr);
        switch (c.reason) {
            case FailReason::TimeOut: m->missionTime = 1; m->StartTimer(); break;
            case FailReason::CargoLost: while (!m->doneMission) m->SetCargoC(); break;
            case FailReason::CargoDestroyed: m->SetCargoDamage(m->cargoHealth); break;
            case FailReason::Bomb: m->SetCargoDamage(8); break;
            case FailReason::GaveUp: PlayerCar::playerCar()->ToBase(); break;
            case FailReason::Other: m->FMission(); break;
        }
        frames(150);  // past the blast or the wreck, and the panel's fade
        GuiManager* gui = GuiManager::myGuiManager();
        ASSERT_TRUE(gui->panelMissionF->activeInHierarchy());
        EXPECT_EQ(m->failReason, c.reason);
        const auto k = static_cast<size_t>(c.reason);
        ASSERT_LT(k, gui->failReasonGo.size());
        EXPECT_EQ(shownReasons(), std::vector<std::string>{gui->failReasonGo[k]->name()}) << "one reason at a time";
        const std::string expected =
            c.textId < 0 ? "" : LocalizationText::withLineBreaks(GameLocalization::GetCL(c.textId));
        EXPECT_EQ(reasonText(*gui->failReasonGo[k]), expected);
        if (c.textId >= 0) {
            EXPECT_NE(expected, "");
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Each way has an icon of its own: no two reasons draw the same set of sprites.
TEST_F(ResultScreensTest, EveryReasonHasItsOwnIcon) {
    startLevel(false);
    std::vector<std::string> looks;
    for (const auto& o : GuiManager::myGuiManager()->failReasonGo) {
        ASSERT_TRUE(o);
        std::string look;
        for (const eng::GameObject* k : o->children())
            if (const auto* img = k->getComponent<eng::Image>()) look += img->sprite + ",";
        EXPECT_NE(look, "") << o->name() << " shows an icon";
        for (const std::string& other : looks) EXPECT_NE(look, other) << o->name();
        looks.push_back(look);
    }
    EXPECT_EQ(looks.size(), static_cast<size_t>(kFailReasonCount));
}

TEST_F(ResultScreensTest, TheDeliveredPanelCountsTheMoneyFromBeforeToAfter) {
    struct Case {
        const char* what;
        int32_t bestBefore;  // stars of an earlier delivery of the level
        int32_t earned;      // what this delivery pays (the stars are 3)
    };
    for (const Case& c : {Case{"a first delivery", 0, 3}, Case{"a replay that betters one star", 1, 2},
                          Case{"a replay that pays nothing", 3, 0}}) {
        SCOPED_TRACE(c.what);
        eng::prefs().deleteAll();
        SaveData::PlayerMoney(1000);
        SaveData::SetMissionStars(0, c.bestBefore);
        startLevel();
        Mission* m = Mission::cMission();
        ASSERT_NE(m, nullptr);
        m->DoneMission();
        ASSERT_EQ(m->missionMoney, 3);
        GuiManager* gui = GuiManager::myGuiManager();
        ASSERT_TRUE(gui->panelMissionDone->activeInHierarchy());
        EXPECT_EQ(gui->labelMoneyBefore->text, "T$1000");
        EXPECT_EQ(gui->labelMoneyAfter->text, "T$1000") << "the count starts from the money before";
        EXPECT_EQ(gui->labelMoneyEarned->text, "+" + std::to_string(c.earned));
        EXPECT_EQ(gui->replayNote->activeSelf(), c.earned == 0) << "a replay that pays nothing says why";
        frames(150);  // 2.5 s of real time: the count is over
        EXPECT_EQ(gui->labelMoneyAfter->text, "T$" + std::to_string(1000 + c.earned));
        EXPECT_EQ(gui->labelMoneyBefore->text, "T$1000");
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
