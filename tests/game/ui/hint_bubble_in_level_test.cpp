// The level's hint bubble as shipped: a second hint within the first one's time goes when the
// first one's time is up.
#include "game/ui/gui_manager.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

class HintBubbleInLevelTest : public LevelTest {};

TEST_F(HintBubbleInLevelTest, TheFirstHintsHideHidesASecondHintShownWithinItsTime) {
    startLevel();
    GuiManager* g = GuiManager::myGuiManager();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->bubbleGo);
    ASSERT_FALSE(g->bubbleTextIdList.empty());
    EXPECT_TRUE(g->bubbleGo->activeSelf()) << "the Continue button shows a hint as the drive starts";
    frames(240);  // 4 s: that hint has gone
    ASSERT_FALSE(g->bubbleGo->activeSelf());
    const double first = world.time().game;
    g->ShowBubble();
    EXPECT_TRUE(g->bubbleGo->activeSelf());
    EXPECT_FALSE(g->bubbleText->text.empty());
    frames(120);  // 2 s
    g->ShowBubble();
    EXPECT_TRUE(g->bubbleGo->activeSelf());
    while (world.time().game < first + GuiManager::kBubbleTime - 0.05) frames(1);
    EXPECT_TRUE(g->bubbleGo->activeSelf()) << "up until the first hint's time";
    frames(30);  // its hide, and the quarter-second fade
    EXPECT_FALSE(g->bubbleGo->activeSelf()) << "hidden 3.25 s after the first call";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A hint is part of the drive: the pause menu (and the map, and a result screen) hides it with
// the driving controls, and the drive brings it back while its time lasts.
TEST_F(HintBubbleInLevelTest, APauseHidesTheHintWithTheControlsAndResumingBringsItBack) {
    startLevel();
    GuiManager* g = GuiManager::myGuiManager();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->bubbleGo->activeInHierarchy());
    click("btnPause");
    frames(30);
    EXPECT_FALSE(g->bubbleGo->activeInHierarchy()) << "the hint is not drawn over the pause menu";
    click("btnPResume");
    frames(30);
    EXPECT_TRUE(g->bubbleGo->activeInHierarchy()) << "back with the controls, its time not yet up";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
