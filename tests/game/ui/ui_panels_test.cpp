// Panel transitions: they run on real time, so they finish in 0.25 s while the level is paused.
#include "engine/tween/tween.h"
#include "game/base/ui_panels.h"
#include "level_gui_fixture.h"

namespace lc::testing {
namespace {

class UiPanelsTest : public LevelGuiFixture {
protected:
    // Sets the paused scale before each test body, so a transition that followed scaled time would
    // miss the timings checked below.
    UiPanelsTest() { world.time().scale = GuiManager::kPausedTimeScale; }
    eng::GameObject* hidden(const std::string& name) {
        eng::GameObject* p = object(name);
        p->setActive(false);
        return p;
    }
    static float scaleOf(const eng::GameObject* p) { return p->transform().localScale().x; }
};

TEST_F(UiPanelsTest, ShowingAddsAGroupAndFadesAndZoomsInOnRealTimeWhilePaused) {
    eng::GameObject* p = hidden("panel");
    // With no group beforehand, the check after the call proves that ShowPanel added one.
    ASSERT_EQ(p->getComponent<eng::CanvasGroup>(), nullptr);
    UiPanels::ShowPanel(p);
    ASSERT_NE(p->getComponent<eng::CanvasGroup>(), nullptr);
    EXPECT_TRUE(p->activeSelf());
    EXPECT_FLOAT_EQ(alpha(p), 0);
    // One millisecond is 0.4% of the 0.25 s transition, so the scale must still be close to its
    // start.
    world.frame(0.001f);
    EXPECT_NEAR(scaleOf(p), 1.1f, 0.001f) << "zooming in from 1.1";
    run(0.12f);
    EXPECT_GT(alpha(p), 0.05f);
    EXPECT_LT(alpha(p), 0.95f);
    EXPECT_LT(scaleOf(p), 1.1f);
    EXPECT_GT(scaleOf(p), 1.0f);
    // 0.001 + 0.12 + 0.14 = 0.261 s, just past the end, so the final values must be reached.
    run(0.14f);
    EXPECT_FLOAT_EQ(alpha(p), 1);
    EXPECT_FLOAT_EQ(scaleOf(p), 1);
}

TEST_F(UiPanelsTest, HidingFadesOutThenDeactivatesOnRealTime) {
    eng::GameObject* p = object("panel");
    UiPanels::HidePanel(p);
    world.frame(0.02f);
    // 0.22 s so far, so the panel must still be active; the next 0.06 s makes 0.28 s, past the
    // end.
    run(0.2f);
    EXPECT_TRUE(p->activeSelf());
    EXPECT_GT(alpha(p), 0);
    run(0.06f);
    EXPECT_FALSE(p->activeSelf());
    EXPECT_FLOAT_EQ(alpha(p), 0);
    EXPECT_FLOAT_EQ(scaleOf(p), 1) << "no zoom on hiding";
}

TEST_F(UiPanelsTest, AHideStillEndsAShowThatDidNotCancelItButCancellingKeepsThePanel) {
    struct Case {
        bool cancelFirst;
        bool activeAtTheEnd;
    };
    // The hide would deactivate the panel at 0.25 s, while the show runs from 0.1 s to 0.35 s. An
    // uncancelled hide therefore ends in the middle of the show and wins.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        eng::GameObject* p = object("panel");
        UiPanels::HidePanel(p);
        run(0.1f);
        if (c.cancelFirst) eng::tween::cancel(p);
        UiPanels::ShowPanel(p);
        run(0.4f);
        EXPECT_EQ(p->activeSelf(), c.activeAtTheEnd) << "cancel first: " << c.cancelFirst;
        world.destroy(p);
        world.frame(0.02f);
    }
}

TEST_F(UiPanelsTest, AHideWhoseTweensAreCancelledLeavesThePanelActive) {
    eng::GameObject* p = object("panel");
    UiPanels::HidePanel(p);
    run(0.1f);
    eng::tween::cancel(p);
    // Waits until 0.6 s, long after the hide would have ended: the deactivation goes with the
    // cancelled tweens.
    run(0.5f);
    EXPECT_TRUE(p->activeSelf());
}

TEST_F(UiPanelsTest, FadeChangesOnlyTheOpacity) {
    eng::GameObject* p = object("button");
    UiPanels::Fade(p, 0.25f);
    run(0.3f);
    EXPECT_TRUE(p->activeSelf());
    EXPECT_FLOAT_EQ(alpha(p), 0.25f);
    UiPanels::Fade(p, 1);
    run(0.3f);
    EXPECT_FLOAT_EQ(alpha(p), 1);
}

TEST_F(UiPanelsTest, SetColorWaitsForItsDelayThenMovesFromTheColourAtTheCall) {
    auto* image = object("star")->addComponent<eng::Image>();
    image->color = {1, 0.5f, 0, 0.2f};
    // Lasts 0.2 s after a 0.5 s delay, so the colour moves between 0.5 s and 0.7 s; the checks
    // fall at 0.48, 0.58 and 0.72 s.
    UiPanels::SetColor(&image->gameObject(), {0, 0.5f, 1, 1}, 0.2f, 0.5f);
    run(0.1f);
    image->color = {0, 0, 0, 0};  // changed during the delay: the tween still starts from the old one
    run(0.38f);
    EXPECT_FLOAT_EQ(image->color.a, 0) << "untouched during the delay";
    run(0.1f);
    EXPECT_GT(image->color.a, 0.2f);
    EXPECT_LT(image->color.a, 1);
    // Had the start been read after the delay, red would go from 0 to 0 and never rise.
    EXPECT_GT(image->color.r, 0) << "on the way from the colour read at the call";
    run(0.14f);
    EXPECT_FLOAT_EQ(image->color.r, 0);
    EXPECT_FLOAT_EQ(image->color.g, 0.5f);
    EXPECT_FLOAT_EQ(image->color.b, 1);
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

TEST_F(UiPanelsTest, NoObjectOrNoImageIsReportedAndNothingRuns) {
    const size_t before = eng::tween::count();
    UiPanels::ShowPanel(nullptr);
    UiPanels::HidePanel(nullptr);
    UiPanels::Fade(nullptr, 0.5f);
    UiPanels::SetColor(nullptr, {1, 1, 1, 1}, 1, 0);
    UiPanels::SetColor(object("plain"), {1, 1, 1, 1}, 1, 0);
    EXPECT_EQ(eng::tween::count(), before);
    // One error for each of the five calls, including the one whose object exists but has no
    // Image.
    EXPECT_EQ(errors.size(), 5u);
}

}  // namespace
}  // namespace lc::testing
