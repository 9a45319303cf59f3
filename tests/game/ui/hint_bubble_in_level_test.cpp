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

}  // namespace
}  // namespace lc::testing
