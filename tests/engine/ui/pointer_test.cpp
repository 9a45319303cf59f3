/*
 * Checks how pointer downs, moves and ups turn into press, click and drag events on widgets. Each
 * test feeds positions to events under a pointer id and compares the strings collected by Recorder
 * components, where the number after # is that id. Handlers for presses and for drags are looked
 * up separately, from the touched object upwards, so one finger can serve two objects. A move or
 * up counts only after a down with the same id.
 */
#include "engine/ui/button.h"
#include "ui_fixture.h"

namespace eng::uitest {
namespace {

class PointerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = canvas("Canvas");
        // Covers {100, 100} to {300, 300}, and the pad covers {780, 220} to {980, 420}. The gap
        // between them includes the screen centre, which one test relies on.
        wheelObj = box("wheel", root, {0, 0}, {100, 100}, {200, 200});
        padObj = box("pad", root, {1, 1}, {-300, -300}, {200, 200});
        wheel = wheelObj->addComponent<Recorder>();
        pad = padObj->addComponent<Recorder>();
        // The wheel keeps the Recorder's default and gets both presses and drags; the pad gets
        // drags only.
        pad->takes = PointerHandler::kDrag;
    }

    GameObject* root = nullptr;
    GameObject* wheelObj = nullptr;
    GameObject* padObj = nullptr;
    Recorder* wheel = nullptr;
    Recorder* pad = nullptr;
};

TEST_F(PointerTest, DragDeltasAreInReferencePixels) {
    events.setScreenSize({1920, 1080});  // 1.5 screen pixels per reference pixel
    const Vec2 at = centerOf(padObj);
    events.pointerDown(7, at);
    // In reference pixels this is 30 / 1.5 = 20 and -15 / 1.5 = -10.
    events.pointerMove(7, at + Vec2(30, -15));
    events.pointerMove(7, at + Vec2(45, -15));
    events.pointerUp(7, at + Vec2(45, -15));
    EXPECT_EQ(pad->seen, (Seen{"begin#7", "drag#7", "drag#7", "end#7"}));
    ASSERT_EQ(pad->drags.size(), 2u);
    expectVec(pad->drags[0].delta, {20, -10}, "first drag");
    // A delta counts from the previous drag event, not from the press: 15 / 1.5 = 10.
    expectVec(pad->drags[1].delta, {10, 0}, "second drag");
    // Unlike the delta, both positions stay in screen pixels.
    expectVec(pad->drags[1].position, at + Vec2(45, -15));
    expectVec(pad->drags[1].pressPosition, at);
}

TEST_F(PointerTest, SmallMovesAreNoDragButNoneOfTheMovementIsLost) {
    const Vec2 at = centerOf(padObj);
    events.pointerDown(1, at);
    events.pointerMove(1, at + Vec2(4, 0));
    // At 8 pixels from the press the drag still hasn't begun; at 12 it has. The test pins the
    // limit no closer than that.
    events.pointerMove(1, at + Vec2(8, 0));
    EXPECT_TRUE(pad->seen.empty());
    events.pointerMove(1, at + Vec2(12, 0));
    ASSERT_EQ(pad->drags.size(), 1u);
    // The first drag carries all 12 pixels since the press, not just the last 4.
    expectVec(pad->drags[0].delta, {12, 0});

    // A tap that never moves far enough ends with no drag events at all.
    pad->seen.clear();
    events.pointerUp(1, at + Vec2(12, 0));
    EXPECT_EQ(pad->seen, (Seen{"end#1"}));
    pad->seen.clear();
    tap(2, at);
    EXPECT_TRUE(pad->seen.empty());
}

TEST_F(PointerTest, OneFingerHoldsWhileAnotherDrags) {
    GameObject* gasObj = box("gas", root, {1, 0}, {-100, 100}, {120, 120});
    auto* gas = gasObj->addComponent<Recorder>();
    gas->takes = PointerHandler::kPress;

    events.pointerDown(1, centerOf(gasObj));
    events.pointerDown(2, centerOf(wheelObj));
    events.pointerMove(2, centerOf(wheelObj) + Vec2(40, 0));
    events.pointerMove(1, centerOf(gasObj) + Vec2(30, 0));  // a finger on a hold button wanders a little
    events.pointerMove(2, centerOf(wheelObj) + Vec2(60, 10));
    events.pointerUp(2, centerOf(wheelObj) + Vec2(60, 10));
    events.pointerUp(1, centerOf(gasObj) + Vec2(30, 0));

    // The release is 30 pixels from the centre of a box reaching 60 each way, so it still counts
    // as a click.
    EXPECT_EQ(gas->seen, (Seen{"down#1", "up#1", "click#1"}));
    // A drag doesn't cancel the click when the release is inside the widget. The order at release
    // is up, click, end.
    EXPECT_EQ(wheel->seen, (Seen{"down#2", "begin#2", "drag#2", "drag#2", "up#2", "click#2", "end#2"}));
    EXPECT_TRUE(pad->seen.empty());
}

TEST_F(PointerTest, EventsGoToTheNearestObjectUpwardsThatTakesThem) {
    // A hit on a child with no handler reaches the handler on its parent...
    GameObject* knob = box("knob", wheelObj, {.5f, .5f}, {0, 0}, {20, 20});
    tap(1, centerOf(knob));
    EXPECT_EQ(wheel->seen, (Seen{"down#1", "up#1", "click#1"}));

    // ...unless the child takes that kind itself: press to the child, drag to the parent.
    wheel->seen.clear();
    auto* knobRec = knob->addComponent<Recorder>();
    knobRec->takes = PointerHandler::kPress;
    events.pointerDown(1, centerOf(knob));
    events.pointerMove(1, centerOf(knob) + Vec2(50, 0));
    events.pointerUp(1, centerOf(knob) + Vec2(50, 0));
    // There is no click, because the release is 50 pixels away and the knob reaches only 10 from
    // its centre. The up still goes to the knob.
    EXPECT_EQ(knobRec->seen, (Seen{"down#1", "up#1"}));
    EXPECT_EQ(wheel->seen, (Seen{"begin#1", "drag#1", "end#1"}));

    // Every handler on the chosen object gets the event; a disabled one is passed over.
    wheel->seen.clear();
    knobRec->seen.clear();
    auto* second = knob->addComponent<Recorder>();
    tap(1, centerOf(knob));
    EXPECT_EQ(knobRec->seen, (Seen{"down#1", "up#1", "click#1"}));
    EXPECT_EQ(second->seen, (Seen{"down#1", "up#1", "click#1"}));
    // Both recorders have to be disabled before the press passes to the wheel; one left enabled
    // would keep it on the knob.
    knobRec->setEnabled(false);
    second->setEnabled(false);
    tap(1, centerOf(knob));
    EXPECT_EQ(wheel->seen, (Seen{"down#1", "up#1", "click#1"}));
}

TEST_F(PointerTest, TargetsThatGoAwayMidGesture) {
    events.pointerDown(1, centerOf(wheelObj));
    events.pointerMove(1, centerOf(wheelObj) + Vec2(20, 0));
    world.destroy(wheelObj);
    // Lets the destroy take effect while the pointer is still down.
    world.frame(1.0f / 60);
    // Moving over the pad must not hand the broken-off gesture to it.
    events.pointerMove(1, centerOf(padObj));
    events.pointerUp(1, centerOf(padObj));
    EXPECT_FALSE(events.isPointerDown(1));
    EXPECT_TRUE(pad->seen.empty());

    // A scene change forgets every pointer.
    events.pointerDown(2, centerOf(padObj));
    events.onSceneUnload(world);
    EXPECT_FALSE(events.isPointerDown(2));
    // The pointer was already forgotten, so this up has nothing to end.
    events.pointerUp(2, centerOf(padObj));
    EXPECT_TRUE(pad->seen.empty());
}

TEST_F(PointerTest, ADoubleDownEndsTheFirstPress) {
    events.pointerDown(1, centerOf(wheelObj));
    events.pointerDown(1, centerOf(padObj));
    // The first press ends at its own position, not at the pad's, so the wheel gets a click as
    // well as the up.
    EXPECT_EQ(wheel->seen, (Seen{"down#1", "up#1", "click#1"}));
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(events.pressedObject(1), nullptr);  // the pad takes drags only
    // Moves and ups of a pointer that is not down are ignored.
    events.pointerMove(9, {1, 1});
    events.pointerUp(9, {1, 1});
}

TEST_F(PointerTest, TouchesOnNothingReachNothing) {
    events.pointerDown(1, {640, 360});
    // A press on empty space is still tracked as down.
    EXPECT_TRUE(events.isPointerDown(1));
    // The target is settled where the press began, so dragging onto the pad starts nothing.
    events.pointerMove(1, centerOf(padObj));
    events.pointerUp(1, centerOf(padObj));
    EXPECT_TRUE(pad->seen.empty());
    EXPECT_TRUE(wheel->seen.empty());
}

}  // namespace
}  // namespace eng::uitest
