// The settings panel of the shipped scene "C": its rows' steps, saving and applying, the
// language reload, the new game, the graphics table and the automatic choice, bad saved values.
#include <cmath>
#include <map>

#include "engine/audio/audio_source.h"
#include "engine/input/device.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "game/shell/menu_music.h"
#include "game/shell/save_data.h"
#include "menu_fixture.h"

namespace lc::testing {
namespace {

// Loads the real menu scene and works the settings panel by clicking its buttons by name, then
// compares three places: the SettingsMenu fields, the saved preferences, and what was applied to
// the music, camera and quality settings. Clicks on the arrows change the fields and the display,
// while btnBack or SaveSettings writes them out and applies them. Saved values are read when the
// scene starts, so tests that need particular ones store them before opening the menu. A changed
// language reloads the scene, after which pointers into the old menu must be looked up again.
class SettingsMenuTest : public MenuTest {
protected:
    // Opens the menu and the settings panel.
    SettingsMenu* openSettings() {
        // The menu has to be loaded first, because a click on a hidden or inactive button does
        // nothing.
        openMenu();
        click("btnSettings");
        run(0.3f, 1.0f / 60);
        return settings();
    }
    // The names of the active entries of a row.
    std::vector<std::string> shown(const std::vector<eng::Ref<eng::GameObject>>& list) const {
        std::vector<std::string> out;
        // activeSelf ignores the parents, so a row can be checked even while the panel holding it
        // is closed.
        for (const auto& o : list)
            if (o && o->activeSelf()) out.push_back(o->name());
        return out;
    }
};

TEST_F(SettingsMenuTest, LanguageAndControlsWrapMusicAndShadowsStopAtTheirEnds) {
    // The member pointer lets one loop drive four different fields, each as a button, a starting
    // value and the value expected after a single click.
    struct Step {
        const char* press;
        int32_t SettingsMenu::*field;
        int32_t from, to;
    };
    // Language wraps over 0 to 3 and controls over 0 to 2, while music stops at 0 and 10. The
    // shadow arrows move between 0 and 1, and from the automatic level -1 either arrow leads to 0,
    // so a player cannot step back to -1.
    const Step steps[] = {
        {"btnLR", &SettingsMenu::cLanguage, 3, 0}, {"btnLL", &SettingsMenu::cLanguage, 0, 3},
        {"btnLR", &SettingsMenu::cLanguage, 1, 2}, {"btnCR", &SettingsMenu::cControls, 2, 0},
        {"btnCL", &SettingsMenu::cControls, 0, 2}, {"btnCL", &SettingsMenu::cControls, 2, 1},
        {"btnMR", &SettingsMenu::cMusic, 10, 10},  {"btnML", &SettingsMenu::cMusic, 0, 0},
        {"btnML", &SettingsMenu::cMusic, 7, 6},    {"btnShR", &SettingsMenu::cSh, 1, 1},
        {"btnShL", &SettingsMenu::cSh, 0, 0},      {"btnShL", &SettingsMenu::cSh, -1, 0},
        {"btnShR", &SettingsMenu::cSh, -1, 0},     {"btnShL", &SettingsMenu::cSh, 1, 0},
    };
    SettingsMenu* s = openSettings();
    ASSERT_NE(s, nullptr);
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.press) + " from " + std::to_string(st.from));
        // Writing the field directly makes each step independent of the one before it; the click
        // then works from this value.
        s->*st.field = st.from;
        click(st.press);
        EXPECT_EQ(s->*st.field, st.to);
    }
    // The display follows the fields; nothing is saved before back.
    s->cLanguage = 2;
    s->cControls = 1;
    s->cMusic = 7;
    s->cSh = 0;
    // Fields set from code do not redraw the rows by themselves, so SetSettings is called to bring
    // the display in line.
    s->SetSettings();
    EXPECT_EQ(shown(s->cLanguageList), std::vector<std::string>{"lang2"});
    EXPECT_EQ(shown(s->cControlsList), std::vector<std::string>{"controls1"});
    EXPECT_EQ(shown(s->cShadowsList), std::vector<std::string>{"shadows0"});
    EXPECT_EQ(textOf("musicText"), "70%");
    s->cMusic = 10;
    s->SetSettings();
    EXPECT_EQ(textOf("musicText"), "100%");
    s->cMusic = 0;
    s->SetSettings();
    EXPECT_EQ(textOf("musicText"), "0%");
    EXPECT_FALSE(eng::prefs().hasKey("cMusic"));
    EXPECT_FALSE(eng::prefs().hasKey("cControls"));
    // The second argument is the highest value, itself included, and the third is the direction: 4
    // going up returns to 0, and 0 going down returns to 4.
    EXPECT_EQ(SettingsMenu::SetC(4, 4, true), 0);
    EXPECT_EQ(SettingsMenu::SetC(0, 4, false), 4);
}

TEST_F(SettingsMenuTest, BackSavesAndAppliesTheMusicAtOnceAndTheShadows) {
    SettingsMenu* s = openSettings();
    eng::AudioSource* music = world.find(MenuMusic::kRunningName)->getComponent<eng::AudioSource>();
    EXPECT_NEAR(music->volume, 1.0f, 1e-6);
    // Music starts at 10, so four steps down leave 6, which is applied as a volume of 6 * 0.1 =
    // 0.6.
    for (int i = 0; i < 4; ++i) click("btnML");
    click("btnCR");
    click("btnShL");
    EXPECT_NEAR(music->volume, 1.0f, 1e-6) << "heard only once saved";
    click("btnBack");
    EXPECT_NEAR(music->volume, 0.6f, 1e-6);
    EXPECT_EQ(SaveData::CMusic(), 6);
    EXPECT_EQ(SaveData::CControls(), 1);
    EXPECT_EQ(SaveData::CShadows(), 0);
    EXPECT_EQ(eng::device().quality.shadows, eng::ShadowQuality::Disable);
    run(0.5f, 1.0f / 60);
    EXPECT_EQ(world.sceneName(), "C");
    EXPECT_EQ(SceneLoader::s, "") << "no reload without a language change";

    // The automatic low level saved as it is, with hard shadows switched on.
    s->cSh = -1;
    s->SaveSettings();
    EXPECT_EQ(SaveData::CShadows(), -1);
    EXPECT_EQ(eng::device().quality.shadows, eng::ShadowQuality::HardOnly);
}

TEST_F(SettingsMenuTest, AChangedLanguageReloadsTheMenuInThatLanguage) {
    GameLocalization::cgl = 0;
    GameLocalization::SavedCGL(0);
    // The returned pointer is dropped on purpose: the reload below destroys that panel, so
    // settings() is asked again afterwards.
    openSettings();
    EXPECT_EQ(textOf("btnContinue/Label"), "Play");
    // A Ref turns false once its object is destroyed, which is how the test later tells a rebuilt
    // menu from the old one.
    eng::Ref<MainMenu> before(menu());
    click("btnLR");
    click("btnLR");
    EXPECT_EQ(textOf("btnContinue/Label"), "Play") << "nothing changes before back";
    click("btnBack");
    // The current language and both saved keys have changed, and the reload is requested, before
    // another frame runs; the new scene itself appears during the frames that follow.
    EXPECT_EQ(GameLocalization::cgl, 2);
    EXPECT_EQ(eng::prefs().getInt(GameLocalization::kSavedKey, -1), 2);
    EXPECT_EQ(eng::prefs().getInt("cLanguage", -1), 2);
    EXPECT_EQ(SceneLoader::s, "C");
    run(0.5f, 1.0f / 60);
    EXPECT_FALSE(before) << "the menu was built anew";
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(textOf("btnContinue/Label"), "开始游戏");
    EXPECT_TRUE(active("panelMain"));
    EXPECT_EQ(settings()->cLanguage, 2);
    EXPECT_EQ(std::vector<std::string>{"lang2"}, shown(settings()->cLanguageList));
}

TEST_F(SettingsMenuTest, NewGameKeepsTheFourValuesClearsTheGraphicsChoiceAndGoesToTheGarage) {
    eng::prefs().setInt("cLanguage", 3);
    eng::prefs().setInt("cControls", 2);
    eng::prefs().setInt("cDifficulty", 4);
    eng::prefs().setInt("cMusic", 3);
    eng::prefs().setInt("cShadows", -1);
    eng::prefs().setInt("autoGraphics", 1);
    eng::prefs().setInt("playerMoney", 5000);
    eng::prefs().setInt("CLevel", 12);
    // An empty scene is enough here, since the test checks only that "D" was asked for.
    if (!world.hasScene("D")) world.registerScene("D", [](eng::World&) {});  // until the garage ships
    SettingsMenu* s = openSettings();
    click("btnMR");  // an unsaved edit, dropped
    click("btnNewGame");
    EXPECT_EQ(s->cMusic, 3);
    std::map<std::string, int32_t> kept;
    // Comparing the whole store, not single keys, also proves that the money, the level, the
    // shadow level and the automatic-choice flag are gone.
    for (const auto& [k, v] : eng::prefs().all()) kept[k] = v;
    const std::map<std::string, int32_t> four{{"cLanguage", 3}, {"cControls", 2}, {"cDifficulty", 4}, {"cMusic", 3}};
    EXPECT_EQ(kept, four);
    // With its key removed, the shadow level reads as its default of 1.
    EXPECT_EQ(SaveData::CShadows(), 1);
    EXPECT_FALSE(SaveData::autoGraphics());
    EXPECT_EQ(SceneLoader::s, "D");
}

TEST_F(SettingsMenuTest, TheGraphicsLevelSetsFarClipAntiAliasingShadowsAndPostProcessing) {
    struct Case {
        int32_t level;
        float farClip;
        int antiAliasing;
        eng::ShadowQuality shadows;
        bool post;
    };
    // Only level 1 has shadows and post-processing. Level 0 keeps the 2x anti-aliasing with a
    // shorter view, and -1 drops that too.
    const Case cases[] = {{1, 175, 2, eng::ShadowQuality::HardOnly, true},
                          {0, 150, 2, eng::ShadowQuality::Disable, false},
                          {-1, 125, 0, eng::ShadowQuality::Disable, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SaveData::CShadows(c.level);
        openMenu();  // the saved level is applied when the settings start
        ASSERT_NE(eng::Camera::main(), nullptr);
        EXPECT_FLOAT_EQ(eng::Camera::main()->farClip, c.farClip);
        EXPECT_EQ(eng::device().quality.antiAliasing, c.antiAliasing);
        EXPECT_EQ(eng::device().quality.shadows, c.shadows);
        // active() is also false for an object that does not exist, so without this check the two
        // levels expecting no post-processing would pass on a missing object.
        ASSERT_NE(world.find(SettingsMenu::kPostProcessing, true), nullptr);
        EXPECT_EQ(active(SettingsMenu::kPostProcessing), c.post);
    }
    // Any other value changes nothing.
    eng::Camera::main()->farClip = 99;
    settings()->cSh = 5;
    settings()->SetGraphics();
    EXPECT_FLOAT_EQ(eng::Camera::main()->farClip, 99);
    EXPECT_EQ(eng::device().quality.antiAliasing, 0);
}

TEST_F(SettingsMenuTest, TheAutomaticChoiceTakesTheMeanFrameRateOnce) {
    struct Case {
        float aFps;
        int32_t level;
    };
    // The values sit on both sides of the limits: 20 and above gives 1, from 12 up to 20 gives 0,
    // and below 12 gives -1.
    for (const Case& c : {Case{60, 1}, Case{20, 1}, Case{19.9f, 0}, Case{12, 0}, Case{11.9f, -1}, Case{0, -1}}) {
        SCOPED_TRACE(c.aFps);
        // The previous round saved that the choice was made; without clearing it, AutoGraphics
        // would keep the old level.
        eng::prefs().deleteAll();
        openMenu();
        SettingsMenu* s = settings();
        // No frame runs between this line and the call, so the meter cannot replace the rate set
        // by hand.
        s->aFps = c.aFps;
        s->AutoGraphics();
        EXPECT_EQ(s->cSh, c.level);
        EXPECT_EQ(SaveData::CShadows(), c.level);
        EXPECT_TRUE(SaveData::autoGraphics());
        // The second rate would pick another level if the choice were made again: 5 would turn 1
        // into -1, and 60 would turn 0 or -1 into 1.
        s->aFps = c.level == 1 ? 5.0f : 60.0f;
        s->AutoGraphics();
        EXPECT_EQ(SaveData::CShadows(), c.level) << "made once";
    }
}

TEST_F(SettingsMenuTest, TheMeterAveragesTheRatesOfEveryFrame) {
    openMenu();
    SettingsMenu* s = settings();
    // Opening the menu has already run frames that the meter counted, so the checks use
    // differences from here.
    const int32_t before = s->fpsC;
    const float sumBefore = s->fps;
    run(1.0f, 1.0f / 30);  // 30 frames at 30/s
    run(0.5f, 1.0f / 10);  // 5 at 10/s
    EXPECT_EQ(s->fpsC - before, 35);
    // Each frame adds its own rate, 30 * 30 + 5 * 10 = 950 over 35 frames. That is a mean of about
    // 27, where frames divided by time would give 35 / 1.5, about 23.
    EXPECT_NEAR(s->fps - sumBefore, 30 * 30 + 5 * 10, 0.5);
    EXPECT_NEAR(s->aFps, s->fps / s->fpsC, 1e-3);
    // A frame with no time adds no rate (no infinite mean).
    const int32_t n = s->fpsC;
    world.frame(0);
    EXPECT_EQ(s->fpsC, n);
    EXPECT_TRUE(std::isfinite(s->aFps));
}

TEST_F(SettingsMenuTest, OutOfRangeSavedValuesTakeTheNearestSoundValue) {
    struct Case {
        const char* key;
        int32_t saved;
        int32_t SettingsMenu::*field;
        int32_t used;
    };
    // A bad language falls back to the system's and bad controls to 0, while music and shadows are
    // clamped to the nearer end of their range.
    const Case cases[] = {{"CGL", 7, &SettingsMenu::cLanguage, 1},  // the system language (Russian)
                          {"CGL", -2, &SettingsMenu::cLanguage, 1},
                          {"cControls", 9, &SettingsMenu::cControls, 0},
                          {"cControls", -1, &SettingsMenu::cControls, 0},
                          {"cMusic", 42, &SettingsMenu::cMusic, 10},
                          {"cMusic", -3, &SettingsMenu::cMusic, 0},
                          {"cShadows", 5, &SettingsMenu::cSh, 1},
                          {"cShadows", -9, &SettingsMenu::cSh, -1}};
    eng::device().systemLanguage = "Russian";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.saved));
        eng::prefs().deleteAll();
        // Drops the language held in memory from the round before, so that the one saved below is
        // what gets read.
        GameLocalization::reset();
        eng::prefs().setInt(c.key, c.saved);
        // Music still running from an earlier round is removed, so the volume checked below
        // belongs to a source started with this round's value.
        if (eng::GameObject* m = world.find(MenuMusic::kRunningName)) world.destroyImmediate(m);
        // The count of warnings below must cover this round alone.
        lines.clear();
        openMenu();
        SettingsMenu* s = settings();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->*c.field, c.used);
        if (std::string(c.key) == "cMusic") {
            EXPECT_NEAR(world.find(MenuMusic::kRunningName)->getComponent<eng::AudioSource>()->volume, c.used * 0.1f,
                        1e-6);
        }
        EXPECT_EQ(logged(eng::log::Level::Warn, std::to_string(c.saved)).size(), 1u) << "one line";
        // Each row must show exactly one entry whatever was saved; for shadows this includes the
        // level -1.
        EXPECT_EQ(shown(s->cLanguageList).size(), 1u);
        EXPECT_EQ(shown(s->cControlsList).size(), 1u);
        EXPECT_EQ(shown(s->cShadowsList).size(), 1u);
        EXPECT_FALSE(textOf("btnContinue/Label").empty()) << "the texts read in a real language";
        EXPECT_TRUE(errors.empty());
    }
}

}  // namespace
}  // namespace lc::testing
