// Decorative animations on UI elements: started once, on real time.
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/anim.h"
#include "level_gui_fixture.h"

namespace lc::testing {
namespace {

// Builds a UI element that is still inactive, fills in the fields of its Anim and then activates
// it, which sets the animation going. The fields therefore have to be set before setActive(true).
// The world stays at the paused time scale throughout, so the expected timings hold only if the
// animations follow real time. The rect and image members point at the element made last.
class AnimTest : public LevelGuiFixture {
protected:
    AnimTest() { world.time().scale = GuiManager::kPausedTimeScale; }
    // An inactive element with a rect and an image, and its Anim.
    Anim* element(const std::string& name) {
        eng::GameObject* o = object(name);
        // Switched off before Anim is added, so it cannot start on its default fields.
        o->setActive(false);
        rect = o->addComponent<eng::RectTransform>();
        image = o->addComponent<eng::Image>();
        return o->addComponent<Anim>();
    }
    eng::RectTransform* rect = nullptr;
    eng::Image* image = nullptr;
};

TEST_F(AnimTest, AScalePulseWithoutAFactorShrinksToNothingAndBackOnRealTime) {
    Anim* a = element("pulse");
    a->scale = true;
    a->scaleEaseType = static_cast<int32_t>(eng::Ease::Linear);
    a->gameObject().setActive(true);
    EXPECT_TRUE(a->startAnim);
    // Each leg takes half a second: the scale is near 0 at 0.5 s and back near 1 at 1 s. The
    // tolerance allows for a frame landing slightly off the turn.
    run(0.5f);
    EXPECT_NEAR(a->transform().localScale().x, 0, 0.05f);
    run(0.5f);
    EXPECT_NEAR(a->transform().localScale().x, 1, 0.05f);
}

TEST_F(AnimTest, ItStartsOnlyOnceAcrossActivations) {
    Anim* a = element("once");
    a->move = true;
    a->moveVector3 = {-300, 0, 0};
    rect->anchoredPosition = {100, 50};
    a->gameObject().setActive(true);
    run(0.7f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100);
    a->gameObject().setActive(false);
    // Moved away from the first slide's end point, so a replay of that slide would end at 100 and
    // not at 0.
    rect->anchoredPosition = {0, 0};
    a->gameObject().setActive(true);
    run(0.7f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0) << "no second slide";
}

TEST_F(AnimTest, ASlideFromComesInFromItsVectorAfterADelay) {
    Anim* a = element("slide");
    a->move = true;
    a->moveVector3 = {-300, 20, 0};
    rect->anchoredPosition = {100, 50};
    a->gameObject().setActive(true);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -300) << "placed at the start at once";
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 20);
    run(0.08f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -300) << "waits 0.1 s";
    // 0.68 s have now passed, so the 0.1 s wait and the whole slide must fit within that.
    run(0.6f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 100);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 50);
}

TEST_F(AnimTest, AColourPingPongStartsAtItsOwnColourAndAnUnknownEaseIsLinear) {
    Anim* a = element("glow");
    a->color = true;
    a->colorSet = {1, 0, 0, 1};
    // Matches no ease type; the red value of 0.5 half way through the first leg shows the linear
    // fallback.
    a->colorEaseType = 999;
    // Starts without red, so the red channel alone shows the progress from 0 to 1 and back.
    image->color = {0, 0, 1, 1};
    a->gameObject().setActive(true);
    run(0.25f);
    EXPECT_NEAR(image->color.r, 0.5f, 0.05f);
    run(0.25f);
    EXPECT_NEAR(image->color.r, 1, 0.05f);
    run(0.5f);
    EXPECT_NEAR(image->color.r, 0, 0.05f) << "and back";
}

}  // namespace
}  // namespace lc::testing
