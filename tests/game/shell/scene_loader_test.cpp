// Scene switches: the game resumes, the loading screen fades in over the old scene, running
// tweens stop, and the scene changes 0.35 s later; a missing scene changes nothing.
#include <fstream>

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "game/base/ui_panels.h"
#include "shell_fixture.h"

namespace lc::testing {
namespace {

// Drives SceneLoader::LoadLevel in a world with three small scenes, F, G and H, which are built in
// code and each hold one object named after the scene. The fixture starts every test in F, and the
// tests then step the world with run() to either side of the delay. They judge the outcome by the
// world's scene name, SceneLoader's static s and loadingObject, and the captured log. Tests that
// expect a loading screen call useGameContent() before LoadLevel, since its template comes from
// the content folder.
class SceneLoaderTest : public ShellTest {
protected:
    SceneLoaderTest() {
        // The builders run long after this loop ends. Each keeps its own copy of the pointer, and
        // the string literals it points to live as long as the program.
        for (const char* name : {"F", "G", "H"})
            world.registerScene(name, [name](eng::World& w) { w.createObject(std::string("in ") + name); });
        world.subscribeSceneLoaded([this](const std::string& name) { loads.push_back(name); });
        world.loadSceneNow("F");
        // The subscription has already recorded the load of F, so the list is emptied to leave
        // only the loads a test causes.
        loads.clear();
    }

    // A panel of the old scene in the middle of a fade-out that deactivates it when done.
    eng::GameObject* fadingPanel() {
        eng::GameObject* panel = object("panelPause");
        panel->addComponent<eng::CanvasGroup>()->alpha = 1;
        UiPanels::HidePanel(panel);
        // Long enough for the fade to have begun and too short for it to end, so alpha stands
        // strictly between 0 and 1 and a later change can be told from a stopped fade.
        run(0.1f);
        return panel;
    }

    // Tests compare the whole list, so a scene loaded twice fails as surely as a wrong one.
    std::vector<std::string> loads;
};

TEST_F(SceneLoaderTest, LeavingAPausedLevelResumesShowsTheScreenAndSwitchesAfterTheDelay) {
    useGameContent();
    eng::GameObject* panel = fadingPanel();
    const float alphaAtRequest = panel->getComponent<eng::CanvasGroup>()->alpha;
    ASSERT_GT(alphaAtRequest, 0.0f);
    ASSERT_LT(alphaAtRequest, 1.0f);
    world.time().scale = 0.0001f;

    SceneLoader::LoadLevel("G");
    EXPECT_FLOAT_EQ(world.time().scale, 1.0f);
    EXPECT_EQ(SceneLoader::s, "G");
    eng::GameObject* screen = SceneLoader::loadingObject.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), "CanvasLoading");
    eng::GameObject* loadingPanel = screen->child(1);
    ASSERT_NE(loadingPanel, nullptr);
    EXPECT_TRUE(loadingPanel->activeSelf()) << "the second child fades in";
    eng::GameObject* label = world.find("CanvasLoading/panelLoading/labelLoading");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<eng::Text>()->text, GameLocalization::GetCL(0)) << "in the player's language";

    run(0.2f);
    EXPECT_GT(loadingPanel->getComponent<eng::CanvasGroup>()->alpha, 0.5f);
    EXPECT_FLOAT_EQ(panel->getComponent<eng::CanvasGroup>()->alpha, alphaAtRequest) << "the old fade stopped";
    EXPECT_TRUE(panel->activeSelf()) << "and its completion did not run";
    // The checks bracket the 0.35 s delay: 0.2 + 0.12 = 0.32 s is still in F, and 0.06 s more
    // makes 0.38 s, which is in G.
    run(0.12f);
    EXPECT_EQ(world.sceneName(), "F") << "0.32 s after the request";
    run(0.06f);
    EXPECT_EQ(world.sceneName(), "G");
    EXPECT_EQ(loads, std::vector<std::string>{"G"});
    EXPECT_NE(world.find("in G"), nullptr);
    EXPECT_FALSE(SceneLoader::loadingObject) << "the loading screen went with the old scene";
    EXPECT_EQ(SceneLoader::s, "G");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneLoaderTest, TheDelayRunsOnRealTimeAndASecondRequestReplacesTheFirst) {
    useGameContent();
    SceneLoader::LoadLevel("G");
    run(0.2f);
    world.time().scale = 0.0001f;  // a pause that comes during the wait does not hold it back
    SceneLoader::LoadLevel("H");   // and a second press starts the wait again
    eng::GameObject* second = SceneLoader::loadingObject.get();
    ASSERT_NE(second, nullptr);
    // LoadLevel puts the scale back to 1, so the pause is set again. On scaled time the 0.38 s
    // that follow would count as 0.000038 s and H would not load.
    world.time().scale = 0.0001f;
    // Were the first request still pending, G would load 0.15 s into this run.
    run(0.3f);
    EXPECT_EQ(world.sceneName(), "F") << "0.5 s after the first request, 0.3 s after the second";
    run(0.08f);
    EXPECT_EQ(world.sceneName(), "H");
    EXPECT_EQ(loads, std::vector<std::string>{"H"}) << "loaded once";
}

TEST_F(SceneLoaderTest, AMissingSceneIsReportedOnceAndTheLevelGoesOn) {
    useGameContent();
    eng::GameObject* panel = fadingPanel();
    world.time().scale = 0.0001f;
    // A known value, so that s left alone can be told from s overwritten with "X".
    SceneLoader::s = "F";
    SceneLoader::LoadLevel("X");
    EXPECT_EQ(logged(eng::log::Level::Warn, "'X'").size(), 1u);
    EXPECT_FALSE(SceneLoader::loadingObject);
    EXPECT_EQ(world.find("CanvasLoading", true), nullptr) << "no loading screen stays up";
    EXPECT_FLOAT_EQ(world.time().scale, 0.0001f) << "a paused level stays paused";
    EXPECT_EQ(SceneLoader::s, "F");
    // The scale is still 0.0001 here, so a fade that ends within this second runs on real time.
    run(1.0f);
    EXPECT_EQ(world.sceneName(), "F");
    EXPECT_TRUE(loads.empty());
    EXPECT_FALSE(panel->activeSelf()) << "the level's own fades ran on to their end";
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneLoaderTest, ASceneThatIsGoneWhenTheWaitEndsTakesTheLoadingScreenAway) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/lc_scene_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path root = tmpl;
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    // The temporary root takes the place of the game's folder, so the template has to be there too
    // or no loading screen would appear.
    std::filesystem::copy_file(eng::ContentLibrary::defaultRoot() / "templates" / "CanvasLoading.json",
                               root / "templates" / "CanvasLoading.json");
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(root / "scenes" / "Gone.json") << "{\"objects\": []}";
    eng::content().setRoot(root);
    useGameContent();
    SceneLoader::LoadLevel("Gone");
    ASSERT_TRUE(SceneLoader::loadingObject);
    // The file goes only after LoadLevel has accepted the scene. Clearing the cache as well keeps
    // an earlier read from standing in for the missing file.
    std::filesystem::remove(root / "scenes" / "Gone.json");
    eng::content().clearCache();
    run(0.5f);
    EXPECT_EQ(world.sceneName(), "F");
    EXPECT_EQ(world.find("CanvasLoading", true), nullptr);
    EXPECT_EQ(logged(eng::log::Level::Error, "Gone").size(), 1u);
    std::filesystem::remove_all(root);
}

TEST_F(SceneLoaderTest, WithoutALoadingScreenTheSceneStillSwitches) {
    // No content installed: the template is not there.
    SceneLoader::LoadLevel("G");
    // G is registered in code and needs no content, so the template is the one thing that cannot
    // be found.
    EXPECT_EQ(logged(eng::log::Level::Error, "CanvasLoading").size(), 1u);
    EXPECT_FALSE(SceneLoader::loadingObject);
    run(0.4f);
    EXPECT_EQ(world.sceneName(), "G");
}

TEST_F(SceneLoaderTest, TheInspectorCanRequestASwitch) {
    useGameContent();
    const eng::TypeInfo* t = eng::TypeRegistry::instance().find("SceneLoader");
    ASSERT_NE(t, nullptr);
    // The lookup takes the arguments as well as the name, and the call below passes the same list.
    const eng::StaticMethodInfo* load = t->findStaticMethod("LoadLevel", {eng::Json("G")});
    ASSERT_NE(load, nullptr);
    load->call({eng::Json("G")}, eng::sceneRefContext());
    run(0.4f);
    EXPECT_EQ(world.sceneName(), "G");
    ASSERT_NE(t->findStaticField("s"), nullptr);
    EXPECT_EQ(t->findStaticField("s")->get(eng::sceneRefContext()), eng::Json("G"));
}

}  // namespace
}  // namespace lc::testing
