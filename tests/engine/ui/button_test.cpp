/*
 * Drives Button through the event system and through direct click() calls, and checks its
 * listeners, its pressed state and the tint it gives an Image. SetUp builds two buttons on one
 * canvas whose listeners append to heard, so a test can read the order of down, up and click
 * across both from a single log. Tests with several phases clear that log between them. The point
 * {640, 360} serves as a place over neither button. Later tests add canvas groups, child objects
 * and a drag area to see who receives a touch and whether the button may react.
 */
#include "engine/ui/button.h"

#include <functional>

#include "engine/core/type_info.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace eng::uitest {
namespace {

class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = canvas("Canvas");
        gasObj = box("gas", root, {1, 0}, {-100, 100}, {120, 120});
        brakeObj = box("brake", root, {0, 0}, {100, 100}, {120, 120});
        gas = gasObj->addComponent<Button>();
        brake = brakeObj->addComponent<Button>();
        for (auto [b, name] : {std::pair{gas, "gas"}, std::pair{brake, "brake"}}) {
            // n is copied into each listener, since the loop's locals are gone by the time an
            // event fires.
            std::string n = name;
            b->onClick.add([this, n] { heard.push_back(n + " click"); });
            b->onDown.add([this, n](const PointerEvent& e) { heard.push_back(n + " down#" + std::to_string(e.pointerId)); });
            b->onUp.add([this, n](const PointerEvent& e) { heard.push_back(n + " up#" + std::to_string(e.pointerId)); });
        }
    }

    GameObject* root = nullptr;
    GameObject* gasObj = nullptr;
    GameObject* brakeObj = nullptr;
    Button* gas = nullptr;
    Button* brake = nullptr;
    Seen heard;
};

TEST_F(ButtonTest, ClickListenersRunInTheOrderAddedAndCanBeRemoved) {
    Button* b = gas;
    // Drops the click listener added in SetUp, so that only this test's own are left.
    b->onClick.removeAll();
    Seen order;
    b->onClick.add([&] { order.push_back("first"); });
    const int second = b->onClick.add([&] { order.push_back("second"); });
    b->onClick.add([&] { order.push_back("third"); });
    tap(1, centerOf(gasObj));
    EXPECT_EQ(order, (Seen{"first", "second", "third"}));

    order.clear();
    EXPECT_TRUE(b->onClick.remove(second));
    // An id is spent once removed; a second removal reports false and changes nothing.
    EXPECT_FALSE(b->onClick.remove(second));
    b->click();
    EXPECT_EQ(order, (Seen{"first", "third"}));

    order.clear();
    b->onClick.removeAll();
    b->click();
    EXPECT_TRUE(order.empty());
}

TEST_F(ButtonTest, ListenersChangingTheListWhileItRuns) {
    Button* b = gas;
    b->onClick.removeAll();
    Seen order;
    // Both ids exist before any listener because the first one captures them by reference; they
    // get their values as add returns, before the click.
    int selfId = 0, laterId = 0;
    selfId = b->onClick.add([&] {
        order.push_back("once");
        b->onClick.remove(selfId);  // removes itself mid-run and still finishes
        b->onClick.remove(laterId);
        // Joins the list but not the run in progress, so it is first heard on the second click.
        b->onClick.add([&] { order.push_back("added"); });
    });
    b->onClick.add([&] { order.push_back("kept"); });
    laterId = b->onClick.add([&] { order.push_back("removed before its turn"); });
    b->click();
    EXPECT_EQ(order, (Seen{"once", "kept"}));
    order.clear();
    b->click();
    EXPECT_EQ(order, (Seen{"kept", "added"}));
}

TEST_F(ButtonTest, AClickIsDownAndUpOverTheSameButton) {
    tap(1, centerOf(gasObj));
    EXPECT_EQ(heard, (Seen{"gas down#1", "gas up#1", "gas click"}));

    // Released off the button: down and up, no click.
    heard.clear();
    events.pointerDown(1, centerOf(gasObj));
    events.pointerUp(1, {640, 360});
    EXPECT_EQ(heard, (Seen{"gas down#1", "gas up#1"}));

    // Released over another button: the up still goes to the one pressed, neither clicks.
    heard.clear();
    events.pointerDown(1, centerOf(gasObj));
    events.pointerUp(1, centerOf(brakeObj));
    EXPECT_EQ(heard, (Seen{"gas down#1", "gas up#1"}));

    // Slid off and back again before release: still a click.
    heard.clear();
    events.pointerDown(1, centerOf(gasObj));
    events.pointerMove(1, {640, 360});
    events.pointerUp(1, centerOf(gasObj) + Vec2(3, 3));
    EXPECT_EQ(heard, (Seen{"gas down#1", "gas up#1", "gas click"}));

    // Pressed off it and released on it: nothing.
    heard.clear();
    events.pointerDown(1, {640, 360});
    events.pointerUp(1, centerOf(gasObj));
    EXPECT_TRUE(heard.empty());
}

TEST_F(ButtonTest, TwoFingersPressAndReleaseIndependently) {
    events.pointerDown(1, centerOf(gasObj));
    events.pointerDown(2, centerOf(brakeObj));
    EXPECT_TRUE(gas->isPressed());
    EXPECT_TRUE(brake->isPressed());
    EXPECT_EQ(events.pressedObject(1), gasObj);
    EXPECT_EQ(events.pressedObject(2), brakeObj);

    events.pointerUp(1, centerOf(gasObj));
    EXPECT_FALSE(gas->isPressed());
    EXPECT_TRUE(brake->isPressed());
    events.pointerUp(2, centerOf(brakeObj));
    EXPECT_EQ(heard, (Seen{"gas down#1", "brake down#2", "gas up#1", "gas click", "brake up#2", "brake click"}));
    EXPECT_FALSE(events.isPointerDown(1));
    EXPECT_FALSE(events.isPointerDown(2));

    // Two fingers on one button: it stays pressed until the last one lifts.
    heard.clear();
    events.pointerDown(3, centerOf(gasObj));
    events.pointerDown(4, centerOf(gasObj) + Vec2(20, 0));
    // Finger 3 lifts away from the button, so it gets an up but no click, and the press of finger
    // 4 keeps the button held; only finger 4's release clicks.
    events.pointerUp(3, {640, 360});
    EXPECT_TRUE(gas->isPressed());
    events.pointerUp(4, centerOf(gasObj));
    EXPECT_FALSE(gas->isPressed());
    EXPECT_EQ(heard, (Seen{"gas down#3", "gas down#4", "gas up#3", "gas up#4", "gas click"}));
}

TEST_F(ButtonTest, TintFollowsPressedAndDisabledStates) {
    Image* img = gasObj->getComponent<Image>();
    gas->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    gas->disabledColor = {1, 1, 1, 0.25f};
    img->color = {1, 0, 0, 1};
    EXPECT_EQ(img->tint, gas->normalColor);

    events.pointerDown(1, centerOf(gasObj));
    EXPECT_EQ(img->tint, gas->pressedColor);
    // The drawn colour is the image's own colour multiplied by the tint: red 1 times 0.5 gives
    // 0.5, and alpha stays 1.
    EXPECT_EQ(img->drawnColor(), Color(0.5f, 0, 0, 1));
    events.pointerUp(1, centerOf(gasObj));
    EXPECT_EQ(img->tint, gas->normalColor);

    gas->setInteractable(false);
    EXPECT_EQ(img->tint, gas->disabledColor);
    EXPECT_EQ(img->color, Color(1, 0, 0, 1));  // the colour itself stays the fades' to set
    gas->setInteractable(true);

    // The tint may go to another image; set through the inspector it shows at once.
    root->addComponent<CanvasGroup>()->setInteractable(false);
    GameObject* other = box("frameImage", gasObj, {.5f, .5f}, {0, 0}, {10, 10});
    // The canvas group on the root keeps the button disabled although its own flag is on, so the
    // new target must take the disabled tint as soon as it is assigned.
    gas->typeInfo()->findField("targetGraphic")->set(*gas, "Canvas/gas/frameImage", sceneRefContext());
    EXPECT_EQ(other->getComponent<Image>()->tint, gas->disabledColor);
    // No state changes after this, so setting the field this way has to refresh the tint by
    // itself.
    gas->typeInfo()->findField("disabledColor")->set(*gas, Json{0.0, 1.0, 0.0, 1.0}, sceneRefContext());
    EXPECT_EQ(other->getComponent<Image>()->tint, Color(0, 1, 0, 1));
}

// The tint is worked out when a canvas group above changes, never in a frame step: each change
// below shows before any frame runs.
TEST_F(ButtonTest, TintFollowsTheCanvasGroupsAboveAtOnce) {
    static_assert(Component::stepHooksOf<Button>() == 0, "a button has no per-frame step");
    GameObject* holder = panel("holder", root, false);
    GameObject* elsewhere = panel("elsewhere", root, false);
    GameObject* inner = panel("inner", holder, false);
    gasObj->setParent(inner, true);
    Image* img = gasObj->getComponent<Image>();
    auto* group = holder->addComponent<CanvasGroup>();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool disabled;  // the tint after it
    };
    // The steps build on each other. After the third the group stays off, so disabling the group
    // component in the fourth frees the button, enabling it blocks it again, and the moves that
    // follow test whether the button is under that still blocking group.
    const Step steps[] = {
        {"a group above turns interaction off", [&] { group->setInteractable(false); }, true},
        {"it turns it on again", [&] { group->setInteractable(true); }, false},
        {"the automation turns it off", [&] {
             group->typeInfo()->findField("interactable")->set(*group, false, sceneRefContext());
         }, true},
        {"the group is disabled", [&] { group->setEnabled(false); }, false},
        {"and enabled again", [&] { group->setEnabled(true); }, true},
        {"the button moves out from under it", [&] { gasObj->setParent(elsewhere, true); }, false},
        {"and back under it", [&] { gasObj->setParent(inner, true); }, true},
        {"its parent moves out from under it", [&] { inner->setParent(elsewhere, true); }, false},
        {"a blocking group is added on the button itself", [&] {
             gasObj->addComponent<CanvasGroup>()->setInteractable(false);
         }, true},
        {"it goes at the end of the frame", [&] {
             // destroy takes effect at the end of the frame, so this step alone has to run one.
             world.destroy(gasObj->getComponent<CanvasGroup>());
             world.frame(1.0f / 60);
         }, false},
        {"a group under the button changes nothing", [&] {
             // A group governs its own object and what lies beneath it, so one on a child must
             // leave the button alone.
             box("badge", gasObj, {.5f, .5f}, {0, 0}, {5, 5})->addComponent<CanvasGroup>()->setInteractable(false);
         }, false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(img->tint, s.disabled ? gas->disabledColor : gas->normalColor) << s.what;
        EXPECT_EQ(gas->isInteractable(), !s.disabled) << s.what;
    }
}

TEST_F(ButtonTest, NotInteractableTakesTheTouchButDoesNothing) {
    gas->setInteractable(false);
    tap(1, centerOf(gasObj));
    // A direct click is refused as well as a touch; with no down or up heard either, the log stays
    // empty.
    gas->click();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(gas->isPressed());

    // Under a group with interaction off the touch reaches nothing, not even what lies below.
    gas->setInteractable(true);
    GameObject* cover = panel("cover", root);
    cover->addComponent<Button>()->onClick.add([this] { heard.push_back("cover click"); });
    GameObject* inner = box("inner", cover, {.5f, .5f}, {0, 0}, {50, 50});
    cover->addComponent<CanvasGroup>()->setInteractable(false);
    // The Recorder would note a touch that got through to a child of the blocked group.
    inner->addComponent<Recorder>();
    tap(1, centerOf(inner));
    tap(1, centerOf(gasObj));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(inner->getComponent<Recorder>()->seen.empty());
}

TEST_F(ButtonTest, TurnedOffWhileHeldStillHearsItsUp) {
    events.pointerDown(1, centerOf(gasObj));
    gas->setInteractable(false);
    // The up is still sent, so a listener can undo what its down began, but a button no longer
    // interactable does not click.
    events.pointerUp(1, centerOf(gasObj));
    EXPECT_EQ(heard, (Seen{"gas down#1", "gas up#1"}));
    EXPECT_FALSE(gas->isPressed());
}

TEST_F(ButtonTest, HiddenWhileHeldForgetsThePress) {
    events.pointerDown(1, centerOf(gasObj));
    gasObj->setActive(false);
    events.pointerUp(1, centerOf(gasObj));
    gas->click();
    gasObj->setActive(true);
    EXPECT_FALSE(gas->isPressed());
    EXPECT_EQ(heard, (Seen{"gas down#1"}));
    // Reactivation must not bring back the pressed tint from before.
    EXPECT_EQ(gasObj->getComponent<Image>()->tint, gas->normalColor);
}

TEST_F(ButtonTest, ChildrenPassTheirTouchesUpToTheButton) {
    // The icon has no handler of its own, so its touch climbs to the button above it.
    GameObject* icon = box("icon", gasObj, {.5f, .5f}, {0, 0}, {40, 40});
    GameObject* label = panel("label", gasObj, false);
    label->addComponent<Text>()->text = "GAS";
    tap(1, centerOf(icon));
    // 50 units from the centre is outside the 40-unit icon but inside the 120-unit button.
    tap(1, centerOf(gasObj) + Vec2(50, 50));  // on the label, which lets the touch through
    EXPECT_EQ(heard, (Seen{"gas down#1", "gas up#1", "gas click", "gas down#1", "gas up#1", "gas click"}));
}

TEST_F(ButtonTest, ADragThatBeginsHandsThePressOver) {
    // A button on a drag area: once the finger moves far enough the area takes over.
    GameObject* pad = panel("pad", root);
    auto* rec = pad->addComponent<Recorder>();
    // Takes drags only, so the press itself still goes to the button.
    rec->takes = PointerHandler::kDrag;
    GameObject* inPad = box("inPad", pad, {.5f, .5f}, {0, 0}, {100, 100});
    auto* b = inPad->addComponent<Button>();
    b->onClick.add([this] { heard.push_back("inPad click"); });

    const Vec2 at = centerOf(inPad);
    events.pointerDown(1, at);
    events.pointerMove(1, at + Vec2(events.dragThreshold / 2, 0));
    EXPECT_TRUE(b->isPressed());
    events.pointerMove(1, at + Vec2(events.dragThreshold + 1, 0));
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(events.pressedObject(1), nullptr);
    EXPECT_EQ(events.draggedObject(1), pad);
    // Released right over the button, yet no click follows, because the press was given up when
    // the drag began.
    events.pointerUp(1, at);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(rec->seen, (Seen{"begin#1", "drag#1", "drag#1", "end#1"}));
}

TEST_F(ButtonTest, ComponentsFoundByTheirRegisteredNames) {
    EXPECT_EQ(gas->typeName(), "Button");
    // Looking up by a base type's name finds the derived component, while creating one by that
    // name fails.
    EXPECT_EQ(gasObj->getComponent("Selectable"), gas);
    EXPECT_NE(world.createObject("made")->addComponent("Button"), nullptr);
    EXPECT_EQ(world.createObject("base")->addComponent("Selectable"), nullptr);  // abstract in content
}

}  // namespace
}  // namespace eng::uitest
