#include "engine/input/touch_pad.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_types.h"
#include "engine/core/type_info.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using namespace eng;

namespace {

class TouchPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        input().reset();
        GameObject* c = world.createObject("Canvas");
        c->addComponent<Canvas>();
        c->addComponent<RectTransform>();
        GameObject* o = world.createObject("touchPad", c);
        o->addComponent<RectTransform>()->stretchToParent();
        o->addComponent<Image>()->color = {1, 1, 1, 0};  // invisible, still takes touches
        pad = o->addComponent<TouchPad>();
        // A screen twice the reference size: drag deltas arrive in reference pixels.
        events.setScreenSize({2560, 1440});
    }
    void TearDown() override { input().reset(); }
    // One frame as the window runs it: events first, the frame, then the per-frame clear.
    void frame() {
        world.frame(1.0f / 60);
        input().clearFrameAxes();
    }

    World world;
    EventSystem& events = world.addSystem<EventSystem>(world);
    TouchPad* pad = nullptr;
};

TEST_F(TouchPadTest, TheDragSinceTheLastFrameIsTheAxesThenZero) {
    float seenX = 0, seenY = 0;
    events.pointerDown(1, {1000, 700});
    events.pointerMove(1, {1040, 700});  // past the drag threshold: 40 px = 20 reference px
    EXPECT_TRUE(pad->dragging());
    EXPECT_NEAR(input().axis("Mouse X"), 20 * pad->sensitivity, 1e-5f);
    EXPECT_NEAR(input().axis("Mouse Y"), 0, 1e-5f);
    frame();
    events.pointerMove(1, {1060, 680});  // two moves in one frame add up
    events.pointerMove(1, {1080, 660});
    seenX = input().axis("Mouse X");
    seenY = input().axis("Mouse Y");
    EXPECT_NEAR(seenX, 20 * pad->sensitivity, 1e-5f);
    EXPECT_NEAR(seenY, -20 * pad->sensitivity, 1e-5f);  // down is negative
    frame();
    // Held still: zero.
    EXPECT_EQ(input().axis("Mouse X"), 0);
    EXPECT_EQ(input().axis("Mouse Y"), 0);
    events.pointerUp(1, {1080, 660});
    EXPECT_FALSE(pad->dragging());
}

TEST_F(TouchPadTest, OnlyTheFirstFingerTurnsIt) {
    events.pointerDown(1, {1000, 700});
    events.pointerMove(1, {1100, 700});
    events.pointerDown(2, {500, 500});
    events.pointerMove(2, {900, 500});
    EXPECT_NEAR(input().axis("Mouse X"), 50 * pad->sensitivity, 1e-5f);
}

TEST_F(TouchPadTest, IsDescribedToTheInspector) {
    registerInputTypes();
    const TypeInfo* t = TypeRegistry::instance().find("TouchPad");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->findField("sensitivity"), nullptr);
}

}  // namespace
