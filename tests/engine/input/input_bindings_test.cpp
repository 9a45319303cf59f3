// Keys that press on-screen widgets by name, as a touch would.
#include "engine/input/input_bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/script_runner.h"
#include "engine/content/content_library.h"
#include "engine/engine_setup.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/pointer_ids.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

using namespace eng;

namespace {

// Writes down presses and releases with the id of the pointer that made them, so a test can tell
// which binding reached the widget. It asks for down and up and has no click handler, so a full
// press leaves two entries.
class Recorder : public Component, public PointerHandler {
public:
    std::vector<std::string> seen;
    unsigned pointerEvents() const override { return kDown | kUp; }
    void onPointerDown(const PointerEvent& e) override { seen.push_back("down#" + std::to_string(e.pointerId)); }
    void onPointerUp(const PointerEvent& e) override { seen.push_back("up#" + std::to_string(e.pointerId)); }
};

// The pointer id of the first entry in a bindings list. Later entries count up from it by their
// place in the list, so the second one presses with kFirst + 1.
const int kFirst = pointer_ids::kFirstBinding;

// One canvas with a gas button at the bottom right, a camera button at the top right and three
// menu buttons along the top left. Tests load a bindings document, then change keys through the
// shared input() and look at what the widgets heard.
class InputBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps warnings and worse in `lines`. The lambda holds `this`, so it has to be taken out
        // again before the fixture goes.
        log::setSink([this](log::Level l, const std::string& s) {
            if (l >= log::Level::Warn) lines.push_back(s);
        });
        canvasObject = world.createObject("Canvas");
        canvasObject->addComponent<Canvas>();
        canvasObject->addComponent<RectTransform>();
        gas = widget("gasButton", {1, 0}, {-100, 100})->addComponent<Recorder>();
        camera = widget("btnCamera", {1, 1}, {-100, -100})->addComponent<Button>();
        camera->onClick.add([this] { ++cameraClicks; });
        float x = 100;
        for (const char* name : {"btnPause", "btnResume", "btnBack"}) {
            GameObject* o = widget(name, {0, 1}, {x, -100});
            // Steps of 200 with widgets 120 wide leave gaps of 80, so a press on one button can't
            // land on its neighbour.
            x += 200;
            // `name` is captured by value: it points at a string literal, which outlives the loop,
            // while the loop variable does not.
            o->addComponent<Button>()->onClick.add([this, name] { clicked.push_back(name); });
        }
    }
    void TearDown() override {
        log::setSink({});
        // Some tests end with a key still down, such as C or Escape. The input is shared by the
        // whole process, so the next test would start with that key held.
        input().reset();
    }
    // Without a parent the widget goes under the main canvas, which must exist by then. The Image
    // is what a pointer hits; a bare rectangle would not be found.
    GameObject* widget(const std::string& name, Vec2 anchor, Vec2 pos, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent ? parent : canvasObject);
        o->addComponent<RectTransform>()->anchorAt(anchor, pos, {120, 120});
        o->addComponent<Image>();
        return o;
    }
    // ASSERT_TRUE needs a function returning void, and it leaves just this helper: after a failed
    // load the failure is recorded but the calling test runs on.
    void load(const std::string& text) { ASSERT_TRUE(bindings.load(Json::parse(text), "test")); }

    // Before the bindings subscribe to the keys.
    struct Fresh {
        // Members are built in the order they are declared, so this has to stay above `bindings`.
        // reset() drops the key listeners; called from SetUp instead, it would cut the bindings
        // off and no key would press anything.
        Fresh() { input().reset(); }
    } fresh;
    World world;
    EventSystem& events = world.addSystem<EventSystem>(world);
    InputBindings& bindings = world.addSystem<InputBindings>(world);
    GameObject* canvasObject = nullptr;
    Recorder* gas = nullptr;
    Button* camera = nullptr;
    int cameraClicks = 0;
    std::vector<std::string> clicked;
    std::vector<std::string> lines;
};

TEST_F(InputBindingsTest, AHoldBindingHoldsAPointerOnTheWidgetWhileAnyOfItsKeysIsDown) {
    load(R"({"bindings": [{"keys": ["C"], "click": "btnCamera"}, {"keys": ["Up", "W"], "hold": "gasButton"}]})");
    // The hold binding is second in the document, so its pointer is kFirst + 1, even though the
    // click binding before it is never used here.
    const std::string id = std::to_string(kFirst + 1);
    input().setKey("Up", true);
    EXPECT_EQ(gas->seen, (std::vector<std::string>{"down#" + id}));
    EXPECT_TRUE(events.isPointerDown(kFirst + 1));
    input().setKey("W", true);  // a second key of the binding: still one press
    input().setKey("Up", false);
    // Up has been let go but W still holds the binding, so no release may have been sent yet.
    EXPECT_EQ(gas->seen.size(), 1u);
    input().setKey("W", false);
    EXPECT_EQ(gas->seen, (std::vector<std::string>{"down#" + id, "up#" + id}));
    EXPECT_FALSE(events.isPointerDown(kFirst + 1));
}

TEST_F(InputBindingsTest, AClickBindingClicksOncePerPress) {
    load(R"({"bindings": [{"keys": ["C", "Pad y"], "click": "btnCamera"}]})");
    input().setKey("C", true);
    EXPECT_EQ(cameraClicks, 1);
    EXPECT_FALSE(camera->isPressed());  // pressed and released at once
    input().setKey("Pad y", true);      // held together with C: no second click
    input().setKey("C", false);
    input().setKey("Pad y", false);
    // Both keys are up by now, so this counts as a new press and the total goes from 1 to 2. Had
    // `Pad y` clicked as well, it would be 3.
    input().setKey("C", true);
    EXPECT_EQ(cameraClicks, 2);
}

// The list is gone through afresh at each press. The steps below rule out one candidate after
// another, and the state set by earlier steps stays in force.
TEST_F(InputBindingsTest, AListTakesTheFirstWidgetAPlayerCouldTouch) {
    load(R"({"bindings": [{"keys": ["Escape"], "click": ["btnPause", "btnResume", "btnBack"]}]})");
    // Lets go as well, because a key that is still held gives no new press.
    auto escape = [&] {
        input().setKey("Escape", true);
        input().setKey("Escape", false);
    };
    escape();
    EXPECT_EQ(clicked, (std::vector<std::string>{"btnPause"}));

    world.find("btnPause")->setActive(false);  // paused: the resume button is the one
    escape();
    EXPECT_EQ(clicked.back(), "btnResume");

    // The pause button is still inactive and the resume button is now visible but disabled, so the
    // choice falls to the third name.
    world.find("btnResume")->getComponent<Button>()->setInteractable(false);
    escape();
    EXPECT_EQ(clicked.back(), "btnBack");

    // Faded out under a canvas group: not there for a finger, nor for the key.
    world.find("btnBack")->addComponent<CanvasGroup>()->alpha = 0;
    // Emptied first, so that an empty list afterwards means this very press clicked nothing.
    clicked.clear();
    escape();
    EXPECT_TRUE(clicked.empty());

    // Covered by a panel on a higher canvas: not pressed either.
    world.find("btnBack")->getComponent<CanvasGroup>()->alpha = 1;
    GameObject* over = world.createObject("Over");
    // The back button's alpha is 1 again, so the cover alone can stop the click. The panel fills
    // this canvas and has an Image to take the hit.
    over->addComponent<Canvas>()->sortOrder = 5;
    over->addComponent<RectTransform>();
    GameObject* panel = world.createObject("panel", over);
    panel->addComponent<RectTransform>()->stretchToParent();
    panel->addComponent<Image>();
    escape();
    EXPECT_TRUE(clicked.empty());
    // Passing over widgets, even when none is left to press, is no reason for a warning.
    EXPECT_TRUE(lines.empty());
}

TEST_F(InputBindingsTest, MissingWidgetsAreSkippedSilently) {
    load(R"({"bindings": [{"keys": ["M"], "click": "btnMap"}, {"keys": ["Left"], "hold": "leftButton"}]})");
    input().setKey("M", true);
    input().setKey("Left", true);
    input().setKey("Left", false);
    EXPECT_TRUE(lines.empty());
    // The hold binding is the second entry, hence kFirst + 1. With no widget found, its press must
    // not leave a pointer down.
    EXPECT_FALSE(events.isPointerDown(kFirst + 1));
}

TEST_F(InputBindingsTest, AHeldWidgetThatDisappearsStillHearsItsUp) {
    load(R"({"bindings": [{"keys": ["Up"], "hold": "gasButton"}]})");
    input().setKey("Up", true);
    // The widget is still there, but a hit test at its position no longer finds it. The release
    // therefore has to go to the widget that took the press, not to whatever lies under the
    // pointer now.
    gas->gameObject().getComponent<Image>()->raycastTarget = false;  // no longer hit where it is
    input().setKey("Up", false);
    EXPECT_EQ(gas->seen.back(), "up#" + std::to_string(kFirst));
}

TEST_F(InputBindingsTest, MalformedBindingsLogOneLineAndLeaveNone) {
    // A good list goes in first, so the bad documents also have to clear bindings that were
    // already working.
    load(R"({"bindings": [{"keys": ["C"], "click": "btnCamera"}]})");
    const char* bad[] = {
        R"([])",
        R"({"bindings": {}})",
        R"({"bindings": [3]})",
        R"({"bindings": [{"hold": "gasButton"}]})",
        R"({"bindings": [{"keys": [], "hold": "gasButton"}]})",
        R"({"bindings": [{"keys": ["Up"]}]})",
        R"({"bindings": [{"keys": ["Up"], "hold": "gasButton", "click": "btnCamera"}]})",
        R"({"bindings": [{"keys": ["Up"], "hold": 5}]})",
        R"({"bindings": [{"keys": ["Up"], "hold": [""]}]})",
        R"({"bindings": [{"keys": ["Up"], "hlod": "gasButton"}]})",
    };
    for (const char* doc : bad) {
        // Cleared for each document, so the single line expected below belongs to this one.
        lines.clear();
        EXPECT_FALSE(bindings.load(Json::parse(doc), "bad.json")) << doc;
        ASSERT_EQ(lines.size(), 1u) << doc;
        EXPECT_NE(lines[0].find("bad.json"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("without key bindings"), std::string::npos) << lines[0];
        EXPECT_TRUE(bindings.bindings().empty()) << doc;
    }
    // C was bound to the camera button before the first bad document. No click shows that the old
    // binding really is gone, not just missing from the list.
    input().setKey("C", true);
    EXPECT_EQ(cameraClicks, 0);
}

TEST_F(InputBindingsTest, AFileThatIsNoJsonLogsOneLine) {
    const auto file = std::filesystem::temp_directory_path() / "lc_bindings_broken.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before loadFile reads it.
    std::ofstream(file) << "{\"bindings\": [";
    lines.clear();
    EXPECT_FALSE(bindings.loadFile(file));
    EXPECT_EQ(lines.size(), 1u);
    std::filesystem::remove(file);
    lines.clear();
    EXPECT_FALSE(bindings.loadFile(file));  // and a missing one
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(InputBindingsTest, TheGamesFileBindsTheDrivingButtonsAndActions) {
    // Reads the game's own data file, so changing a binding there means changing the table below
    // too.
    ASSERT_TRUE(bindings.loadFile(ContentLibrary::defaultRoot() / "data" / "input_bindings.json"));
    // Gives the first target of the first binding that has the key. `hold` is written only on a
    // match; an unbound key returns an empty name and leaves it alone.
    auto targetOf = [&](const std::string& key, bool& hold) -> std::string {
        for (const auto& b : bindings.bindings())
            if (std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end()) {
                hold = b.hold;
                return b.targets.front();
            }
        return "";
    };
    struct Case {
        const char* key;
        const char* target;
        bool hold;
    };
    const Case cases[] = {{"Up", "gasButton", true},        {"W", "gasButton", true},
                          {"Down", "brakeButton", true},    {"S", "brakeButton", true},
                          {"Left", "leftButton", true},     {"A", "leftButton", true},
                          {"Right", "rightButton", true},   {"D", "rightButton", true},
                          {"Space", "handbrakeButton", true}, {"C", "btnCamera", false},
                          {"M", "btnMap", false},           {"L", "btnLight", false},
                          {"Pad righttrigger", "gasButton", true}, {"Pad lefttrigger", "brakeButton", true},
                          {"Pad stickleft", "leftButton", true},   {"Pad stickright", "rightButton", true}};
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a key that isn't bound fails the second
        // check as well as the first.
        bool hold = !c.hold;
        EXPECT_EQ(targetOf(c.key, hold), c.target) << c.key;
        EXPECT_EQ(hold, c.hold) << c.key;
    }
    // Esc: the pause button first among the level's screens.
    input().setKey("Escape", true);
    EXPECT_EQ(clicked, (std::vector<std::string>{"btnPause"}));
}

// The engine's set-up loads the game's bindings, so scenarios drive widgets with `key`.
TEST(InputBindingsSetup, TheAutomationsKeysPressTheGamesWidgets) {
    // Has to come before the systems are installed, since a later reset would drop the bindings'
    // key listener.
    input().reset();
    World world;
    installEngineSystems(world);
    ASSERT_NE(world.system<InputBindings>(), nullptr);
    EXPECT_FALSE(world.system<InputBindings>()->bindings().empty());
    GameObject* c = world.createObject("Canvas");
    c->addComponent<Canvas>();
    c->addComponent<RectTransform>();
    GameObject* gas = world.createObject("gasButton", c);
    gas->addComponent<RectTransform>()->anchorAt({1, 0}, {-100, 100}, {150, 150});
    gas->addComponent<Image>();
    auto* rec = gas->addComponent<Recorder>();
    std::ostringstream out, err;
    ScriptRunner r(world, out, err);
    EXPECT_EQ(r.runText("key Up down\nwait 0.1\nkey Up up\n"), 0) << err.str();
    // One down and one up: the key was held over the wait and let go once.
    EXPECT_EQ(rec->seen.size(), 2u);
    // No fixture cleans up here, so the listeners tied to the local world are dropped by hand
    // before it is destroyed.
    input().reset();
}

}  // namespace
