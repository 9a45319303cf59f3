// click, press, release and drag reach widgets through the EventSystem, and refuse the ones a
// player could not touch.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/automation/script_runner.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace eng {
namespace {

// A touch pad that adds up what it is dragged by.
class Pad : public Component, public PointerHandler {
public:
    // Asks for drags; the end of a drag arrives under the same flag.
    unsigned pointerEvents() const override { return kDrag; }
    // Summing the deltas gives the whole distance, however many steps the drag is cut into.
    void onDrag(const PointerEvent& e) override { moved += e.delta; }
    void onEndDrag(const PointerEvent&) override { ++ended; }
    // Lets a test measure how many frames a command ran.
    void onFrame() override { ++frames; }
    Vec2 moved{0, 0};
    int ended = 0;
    int frames = 0;
};

// Builds a scene with two usable buttons, gas and brake, and one button for each of three reasons
// to refuse a touch: inactive, not interactable and covered. The buttons are 100 wide with centres
// 200 apart, so they do not overlap one another.
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        events = &world.addSystem<EventSystem>(world);
        // The builder fills in gas, brake and pad, which stay null until the scene is loaded
        // below.
        world.registerScene("Controls", [this](World& w) {
            GameObject* canvas = w.createObject("Canvas");
            canvas->addComponent<Canvas>();
            gas = widget(w, canvas, "gas", {-400, 0});
            brake = widget(w, canvas, "brake", {-200, 0});
            widget(w, canvas, "hidden", {0, 0})->gameObject().setActive(false);
            widget(w, canvas, "locked", {200, 0})->setInteractable(false);
            widget(w, canvas, "under", {400, 0});
            GameObject* cover = w.createObject("cover", canvas);  // later, so drawn on top
            auto* rt = cover->addComponent<RectTransform>();
            rt->anchoredPosition = {400, 0};
            // Same centre as "under" and 150 across against its 100, so no part of that button is
            // left free.
            rt->sizeDelta = {150, 150};
            // An Image is enough to block the touch; the cover has no Button.
            cover->addComponent<Image>();
            GameObject* pad = w.createObject("pad", canvas);
            auto* prt = pad->addComponent<RectTransform>();
            prt->anchoredPosition = {0, -250};
            prt->sizeDelta = {300, 150};
            pad->addComponent<Image>();
            // The local GameObject hides the member of the same name, hence this->pad.
            this->pad = pad->addComponent<Pad>();
        });
        world.loadSceneNow("Controls");
        // Has to follow the load, which is what sets gas.
        gas->onClick.add([this] { ++gasClicks; });
    }
    Button* widget(World& w, GameObject* canvas, const char* name, Vec2 at) {
        GameObject* o = w.createObject(name, canvas);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = {100, 100};
        o->addComponent<Image>();
        return o->addComponent<Button>();
    }
    // Uses a new ScriptRunner for each call and returns its exit code: 0 for a clean run, 2 for a
    // script error. err is emptied first, so it holds the messages of the latest script, while out
    // keeps growing.
    int run(const std::string& script) {
        err.str("");
        ScriptRunner runner(world, out, err);
        return runner.runText(script);
    }

    World world;
    EventSystem* events = nullptr;
    Button* gas = nullptr;
    Button* brake = nullptr;
    Pad* pad = nullptr;
    int gasClicks = 0;
    std::ostringstream out, err;
};

TEST_F(PointerTest, ClickRunsTheButton) {
    // The bare name and the path from the canvas lead to the same button, so it is clicked twice.
    EXPECT_EQ(run("click gas\nclick Canvas/gas\n"), 0) << err.str();
    EXPECT_EQ(gasClicks, 2);
    EXPECT_FALSE(gas->isPressed());
}

TEST_F(PointerTest, PressedWidgetsStayDownAcrossFramesEachOnItsOwnPointer) {
    // One runner serves all the scripts of this test, so a release meets a press made by an
    // earlier script.
    ScriptRunner runner(world, out, err);
    ASSERT_EQ(runner.runText("press gas\npress brake\nwait 0.5\n"), 0) << err.str();
    EXPECT_TRUE(gas->isPressed());
    EXPECT_TRUE(brake->isPressed());
    // A press alone is no click. The count goes up when the button is released.
    EXPECT_EQ(gasClicks, 0);
    ASSERT_EQ(runner.runText("release gas\n"), 0) << err.str();
    EXPECT_FALSE(gas->isPressed());
    EXPECT_TRUE(brake->isPressed()) << "letting go of one finger leaves the other down";
    EXPECT_EQ(gasClicks, 1);
    ASSERT_EQ(runner.runText("release brake\n"), 0) << err.str();
    EXPECT_FALSE(brake->isPressed());
}

TEST_F(PointerTest, UntouchableWidgetsAreScriptErrors) {
    struct Case {
        const char* script;
        const char* says;
    };
    // Each script ends in an error, and "says" is a part of the message it must give.
    const Case cases[] = {
        {"click hidden\n", "cannot click 'hidden': inactive"},
        {"click locked\n", "cannot click 'locked': not interactable"},
        {"press under\n", "cannot press 'under': covered by 'cover'"},
        {"drag Canvas 10 0\n", "cannot drag 'Canvas'"},
        {"click Ghost\n", "no object 'Ghost'"},
        {"click gas.Button\n", "is not an object"},
        {"release gas\n", "'gas' is not pressed"},
        {"press gas\npress gas\n", "'gas' is already pressed"},
        {"drag pad ten 0\n", "DX must be a number"},
        {"click\n", "usage: click PATH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    // Two of the scripts do reach gas, but one is refused for naming a component and the other
    // presses without releasing, so no click is counted.
    EXPECT_EQ(gasClicks, 0);
}

TEST_F(PointerTest, ScreenSetsTheSizeAndTheSafeAreaTheTouchesLandIn) {
    // The gas button sits 400 reference pixels left of the centre, 100 across.
    ASSERT_EQ(run("screen size 2560 1440\nscreen safearea 200 0 0 0\nclick gas\n"), 0) << err.str();
    EXPECT_EQ(events->screenSize(), Vec2(2560, 1440));
    EXPECT_EQ(events->safeArea(), (SafeArea{200, 0, 0, 0}));
    EXPECT_EQ(gasClicks, 1) << "the click found the button where the new layout puts it";
    const Rect r = events->screenRect(gas->gameObject());
    EXPECT_GT(r.min.x, 200) << "laid out right of the notch";

    struct Case {
        const char* script;
        const char* says;
    };
    // These rely on the 2560x1440 screen set above. In the last one the first and third insets add
    // up to 1300 + 1300 = 2600, more than the width of 2560, so the pair is refused although
    // neither fills the screen alone.
    const Case cases[] = {
        {"screen\n", "usage: screen size"},
        {"screen tilt 1 2\n", "usage: screen size"},
        {"screen size 2400\n", "usage: screen size"},
        {"screen size 10 720\n", "the width must be from 64"},
        {"screen size 1280 wide\n", "the height must be a number"},
        {"screen safearea 10 10 10\n", "usage: screen size"},
        {"screen safearea -1 0 0 0\n", "the left inset must be from 0"},
        {"screen safearea 1300 0 1300 0\n", "leave nothing of the 2560x1440 screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    EXPECT_EQ(events->screenSize(), Vec2(2560, 1440)) << "nothing changed by a refused line";
    EXPECT_EQ(events->safeArea(), (SafeArea{200, 0, 0, 0}));
}

TEST_F(PointerTest, DragMovesByTheGivenPixelsOverFrames) {
    // Frames may have run before the drag, so the test compares against a starting count.
    const int before = pad->frames;
    ASSERT_EQ(run("drag pad 120 -40\n"), 0) << err.str();
    EXPECT_FLOAT_EQ(pad->moved.x, 120);
    // The sign of Y reaches the widget as it was written in the script.
    EXPECT_FLOAT_EQ(pad->moved.y, -40);
    EXPECT_EQ(pad->ended, 1);
    // The drag is spread over four frames, yet the deltas still add up to exactly the distance
    // asked for.
    EXPECT_EQ(pad->frames - before, 4);
    // The finger is lifted by the time the command returns.
    EXPECT_FALSE(events->isPointerDown(1));
}

}  // namespace
}  // namespace eng
