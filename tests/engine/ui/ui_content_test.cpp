/*
 * Loads widgets from JSON through the content loader and checks the live objects that come out.
 * The fixture makes an empty content directory and installs a ContentLibrary on it into a World
 * with an EventSystem. A test then writes a scene or template file, asks the world for it by name,
 * and drives the result with pointer events or click(). The files are written after install(), so
 * the library has to pick them up when the world asks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// UI written in content files, read through the content loader.
class UiContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps test processes running side by side out of one another's
        // files.
        dir = fs::temp_directory_path() / ("lc_ui_content_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that died before TearDown() may have left a directory of the same name,
        // and its files would otherwise mix with the new ones.
        fs::remove_all(dir);
        for (const char* d : {"scenes", "templates", "data"}) fs::create_directories(dir / d);
        library = std::make_unique<ContentLibrary>(dir);
        world = std::make_unique<World>();
        events = &world->addSystem<EventSystem>(*world);
        library->install(*world);
    }
    // The world goes first because the library installed in it must still exist while it is torn
    // down; the files go last, when neither is left to read them.
    void TearDown() override {
        world.reset();
        library.reset();
        fs::remove_all(dir);
    }
    // The stream is a temporary, destroyed at the end of the statement, which flushes and closes
    // the file before a test goes on to load it. The subdirectory must be one that SetUp() made,
    // since ofstream creates no directories.
    void write(const std::string& relative, const std::string& text) { std::ofstream(dir / relative) << text; }

    fs::path dir;
    std::unique_ptr<ContentLibrary> library;  // outlives the world
    std::unique_ptr<World> world;
    EventSystem* events = nullptr;
};

TEST_F(UiContentTest, ASceneWritesItsWidgetsAndBindsItsButtons) {
    // The first call targets a panel that is listed after the button and starts inactive, so the
    // binding has to cope with both. The second call switches off the button's own object in the
    // middle of its click.
    write("scenes/Menu.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 2}, {"type": "RectTransform"}],
       "children": [
         {"name": "btnSettings",
          "components": [
            {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
             "anchoredPosition": [-20, 20], "sizeDelta": [160, 60]},
            {"type": "Image", "color": [0.2, 0.6, 1, 1], "cornerRadius": 8},
            {"type": "Button", "onClickCalls": [
              {"target": "Canvas/panelSettings", "component": "GameObject", "method": "SetActive", "args": [true]},
              {"target": "btnSettings", "component": "GameObject", "method": "SetActive", "args": [false]}]}],
          "children": [{"name": "label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": "Settings", "fontSize": 24, "alignment": "MiddleCenter"}]}]},
         {"name": "panelSettings", "active": false,
          "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "alpha": 0.9}]}
       ]}
    ]})");
    ASSERT_TRUE(world->loadSceneNow("Menu"));
    GameObject* btn = world->find("btnSettings");
    ASSERT_NE(btn, nullptr);
    const Rect r = events->screenRect(*btn);
    // Anchor and pivot are both the lower right corner, so the right edge is at 1280 - 20 = 1260
    // and the left edge at 1260 - 160 = 1100; the bottom edge is 20 above the canvas edge.
    EXPECT_FLOAT_EQ(r.min.x, 1280 - 20 - 160);
    EXPECT_FLOAT_EQ(r.min.y, 20);
    EXPECT_EQ(world->find("label")->getComponent<Text>()->alignment, TextAlignment::MiddleCenter);

    EXPECT_EQ(events->checkTouchable(*btn), "");
    const Vec2 at = events->widgetCenter(*btn);
    // Down and up at the button's centre, (1180, 50), make a click, which runs both onClickCalls.
    events->pointerDown(1, at);
    events->pointerUp(1, at);
    EXPECT_TRUE(world->find("Canvas/panelSettings", true)->activeSelf());
    EXPECT_FALSE(btn->activeSelf());
    EXPECT_EQ(events->checkTouchable(*btn), "inactive");
}

TEST_F(UiContentTest, EachTemplateCopyBindsItsOwnObjects) {
    write("templates/Dialog.json", R"({"name": "Dialog",
      "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [
        {"name": "body", "components": [{"type": "RectTransform"}]},
        {"name": "btnClose", "components": [
          {"type": "RectTransform", "sizeDelta": [80, 40]}, {"type": "Image"},
          {"type": "Button", "onClickCalls": [
            {"target": "body", "component": "GameObject", "method": "SetActive", "args": [false]}]}]}]})");
    PrefabRef dialog = world->prefab("Dialog");
    ASSERT_TRUE(dialog);
    GameObject* a = world->instantiate(*dialog);
    // Two copies are needed: with one, a binding made by a scene-wide name lookup would pass as
    // well. Children keep their order in the template, so child(0) is the body and child(1) the
    // button.
    GameObject* b = world->instantiate(*dialog);
    // The second copy: a lookup by name in the scene would find the first copy's body.
    b->child(1)->getComponent<Button>()->click();
    EXPECT_FALSE(b->child(0)->activeSelf());
    EXPECT_TRUE(a->child(0)->activeSelf());
}

TEST_F(UiContentTest, ABadBindingIsAContentErrorNamingTheField) {
    // The call has a target and a method but lacks "component", and the message must name both the
    // field and the missing key.
    write("scenes/Broken.json", R"({"objects": [
      {"name": "btn", "components": [{"type": "Button", "onClickCalls": [{"target": "x", "method": "Go"}]}]}
    ]})");
    try {
        world->loadSceneNow("Broken");
        // Reached only if the load succeeds. An exception of another type passes the catch below
        // and fails the test in gtest.
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Button.onClickCalls"), std::string::npos) << what;
        EXPECT_NE(what.find("component"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace eng
