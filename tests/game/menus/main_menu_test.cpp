// The main menu of the shipped scene "C": its buttons, the platform's quit, sharing, Esc, tips.
#include "engine/audio/audio_source.h"
#include "engine/core/notice.h"
#include "engine/services/ad_screen.h"
#include "engine/audio/clip_library.h"
#include "engine/input/device.h"
#include "engine/services/mobile_services.h"
#include "game/menus/bonus_store.h"
#include "game/menus/tips_label.h"
#include "game/shell/menu_music.h"
#include "game/shell/save_data.h"
#include "menu_fixture.h"

namespace lc::testing {
namespace {

using MainMenuTest = MenuTest;

// The garage as it will stand beside the menu: its own copy of the menu music.
void garageWithMusic(eng::World& w) {
    // This scene brings a MenuMusic object of its own, so entering it while the menu's music plays
    // puts two players in competition. The music test relies on that to show that only the running
    // one stays.
    eng::GameObject* o = w.createObject("MenuMusic");
    o->addComponent<eng::AudioSource>();
    o->addComponent<MenuMusic>()->mainMenuAudioClip = eng::clipLibrary().find("menu music");
}

// Opens the settings and goes back, checking that exactly one of the two panels is active at each
// end. The 0.3 s after each click give the panels time to change over.
TEST_F(MainMenuTest, SettingsOpensOverTheMainPanelAndBackBringsItBack) {
    openMenu();
    EXPECT_TRUE(active("panelMain"));
    EXPECT_FALSE(active("panelSettings"));
    click("btnSettings");
    run(0.3f, 1.0f / 60);
    EXPECT_FALSE(active("panelMain"));
    EXPECT_TRUE(active("panelSettings"));
    click("btnBack");
    run(0.3f, 1.0f / 60);
    EXPECT_TRUE(active("panelMain"));
    EXPECT_FALSE(active("panelSettings"));
    EXPECT_EQ(world.sceneName(), "C") << "no language change: no reload";
    // SceneLoader::s holds the name of the scene asked for, so an empty string shows that no load
    // is waiting.
    EXPECT_EQ(SceneLoader::s, "");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MainMenuTest, ContinueChoosesTheGraphicsOnceThenAsksForTheGarage) {
    if (!world.hasScene("D")) world.registerScene("D", garageWithMusic);
    openMenu();
    // 20 s in steps of 0.1 s are 200 slow frames, enough measured time for the automatic choice to
    // settle on level -1.
    run(20.0f, 1.0f / 10);  // a slow device: 10 frames/s behind the menu
    click("btnContinue");
    // Read straight after the click: the request is recorded at once, while the load itself comes
    // later.
    EXPECT_EQ(SceneLoader::s, "D");
    EXPECT_EQ(SaveData::CShadows(), -1);
    EXPECT_TRUE(SaveData::autoGraphics());
}

TEST_F(MainMenuTest, TheQuitButtonIsShownAndWiredOnAndroidOnly) {
    struct Case {
        const char* platform;
        bool shown;
    };
    for (const Case& c : {Case{"Android", true}, Case{"IPhonePlayer", false}, Case{"LinuxPlayer", false}}) {
        SCOPED_TRACE(c.platform);
        // Android comes first and does request a quit, so the request has to be cleared or the
        // next two platforms would seem to quit as well.
        eng::appLifecycle().reset();
        // Set before the menu opens, since the button is shown and wired during loading.
        eng::device().platform = c.platform;
        openMenu();
        EXPECT_EQ(active("btnX"), c.shown);
        // Cleared after the menu has opened, so that init tells about this one press only.
        ClickSoundPlayer::reset();
        // Even a hidden button's handlers would run when pressed from code: there must be none.
        eng::Button* x = button("btnX");
        ASSERT_NE(x, nullptr);
        // Switched on by hand, so that the press also reaches the button on platforms where it is
        // hidden.
        x->gameObject().setActive(true);
        x->click();
        EXPECT_EQ(eng::appLifecycle().quitRequested(), c.shown);
        EXPECT_FALSE(ClickSoundPlayer::init) << "quitting plays no click";
    }
}

TEST_F(MainMenuTest, EscQuitsOnTheMainPanelAndGoesBackElsewhere) {
    openMenu();
    click("btnSettings");
    run(0.3f, 1.0f / 60);
    // With the settings open, Esc must act as their back button and leave the quit request unset.
    key("Escape");  // the settings' back button
    EXPECT_FALSE(eng::appLifecycle().quitRequested());
    run(0.3f, 1.0f / 60);
    EXPECT_TRUE(active("panelMain"));
    EXPECT_FALSE(active("panelSettings"));

    // An ad over the menu, as the window shows it: Esc closes it and stays in the game.
    auto& screen = world.addSystem<eng::AdScreen>(world);
    eng::services().showRewarded(eng::AdNetwork::Primary);
    // The ad can be closed only after its running time, so the test waits 0.2 s longer and
    // confirms it with canClose before pressing Esc.
    run(eng::AdScreen::kSeconds + 0.2f, 1.0f / 60);
    ASSERT_TRUE(screen.canClose());
    key("Escape");
    EXPECT_FALSE(screen.isOpen());
    EXPECT_FALSE(eng::appLifecycle().quitRequested());
    run(0.1f, 1.0f / 60);

    // The settings and the ad are both gone, so the same key now ends the game.
    key("Escape");
    EXPECT_TRUE(eng::appLifecycle().quitRequested());
}

TEST_F(MainMenuTest, ShareHandsOverTheStoreLinkAndSaysItIsOnTheClipboard) {
    std::string handed;
    // Records what the share hook receives, to compare it with the link that the service
    // remembers.
    eng::services().onShare = [&](const std::string& link, const std::string&) { handed = link; };
    // Language 3 is German, which is why the notice is expected in German below.
    GameLocalization::cgl = 3;
    openMenu();
    click("btnShare");
    EXPECT_EQ(eng::services().lastSharedLink(), MainMenu::storeLink());
    EXPECT_EQ(eng::services().lastSharedSubject(), "");
    EXPECT_EQ(handed, MainMenu::storeLink());
    EXPECT_FALSE(std::string(MainMenu::storeLink()).empty());
    EXPECT_EQ(eng::notice::current(), "Store-Link in die Zwischenablage kopiert");
    // Cleared so that the empty notice after the second share proves that Android raised none, not
    // that an old one had remained.
    eng::notice::clear();

    eng::device().platform = "Android";  // a phone shows its own share sheet
    click("btnShare");
    EXPECT_EQ(eng::notice::current(), "");
}

TEST_F(MainMenuTest, WithoutTheBonusScreenTheStoreButtonLeavesTheMenuAsItIs) {
    // The game's templates, but for the bonus money screen.
    world.setPrefabSource([](const std::string& name) -> eng::PrefabRef {
        if (name == MainMenu::kStoreScreen || !eng::content().hasTemplate(name)) return nullptr;
        return eng::content().prefab(name);
    });
    openMenu();
    // Confirms the premise: were the screen still available, the checks below would prove nothing.
    ASSERT_FALSE(world.prefab(MainMenu::kStoreScreen));
    click("btnStore");
    run(0.3f, 1.0f / 60);
    EXPECT_TRUE(active("panelMain")) << "the player is not left on an empty menu";
    // The failed opening is reported exactly once.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MainMenuTest, TheTipIsOneOfTheListInTheCurrentLanguage) {
    GameLocalization::cgl = 1;
    openMenu();
    auto* tips = world.findComponent<TipsLabel>();
    ASSERT_NE(tips, nullptr);
    ASSERT_FALSE(tips->tipsIdList.empty());
    const std::string shown = textOf("labelTips");
    bool fromList = false;
    for (int32_t id : tips->tipsIdList) {
        std::string t = GameLocalization::GetCL(id);
        // Captions mark a line break with '^' while the label shows a real one, so each entry is
        // converted before it is compared.
        for (char& ch : t)
            if (ch == '^') ch = '\n';
        fromList = fromList || t == shown;
    }
    EXPECT_TRUE(fromList) << shown;

    // One entry: always that tip; none: the text stays.
    tips->tipsIdList = {183};
    for (int i = 0; i < 3; ++i) {
        tips->gameObject().setActive(false);
        tips->gameObject().setActive(true);
        EXPECT_EQ(textOf("labelTips"), GameLocalization::GetCL(183));
    }
    // With an empty list there is nothing to pick, so the text of 183 from the loop above must
    // still be there.
    tips->tipsIdList.clear();
    tips->gameObject().setActive(false);
    tips->gameObject().setActive(true);
    EXPECT_EQ(textOf("labelTips"), GameLocalization::GetCL(183));
}

TEST_F(MainMenuTest, TheMenuMusicRunsOnIntoTheGarageAndBackAndStopsInTheLevel) {
    if (!world.hasScene("D")) world.registerScene("D", garageWithMusic);
    // Saved music levels run in tenths, so 7 gives the volume 0.7 checked below.
    SaveData::CMusic(7);
    openMenu();
    eng::GameObject* music = world.find(MenuMusic::kRunningName);
    ASSERT_NE(music, nullptr);
    auto* source = music->getComponent<eng::AudioSource>();
    ASSERT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->volume, 0.7f, 1e-6);
    // The reference turns empty when the object is destroyed, which the last part uses to see the
    // music end. Until then it identifies the player across scene changes, and `source` may be
    // read only while that player lives.
    eng::Ref<eng::GameObject> kept(music);

    click("btnContinue");
    // Long enough for the delayed load to happen and for the clip to pass the 0.5 s checked below;
    // a restarted clip would be behind that.
    run(0.6f, 1.0f / 60);
    ASSERT_EQ(world.sceneName(), "D");
    EXPECT_EQ(world.find(MenuMusic::kRunningName), kept.get()) << "the same player, not a second one";
    const float inGarage = source->time();
    EXPECT_GT(inGarage, 0.5f) << "not restarted";
    SceneLoader::LoadLevel("C");
    run(0.6f, 1.0f / 60);
    ASSERT_EQ(world.sceneName(), "C");
    EXPECT_EQ(world.find(MenuMusic::kRunningName), kept.get());
    EXPECT_GT(source->time(), inGarage);
    int players = 0;
    // Objects already marked for destruction are left out, because a surplus player may still be
    // listed while it waits to be removed.
    world.forEachObject([&](eng::GameObject& o) { players += o.getComponent<MenuMusic>() && !o.destroyPending(); });
    EXPECT_EQ(players, 1);

    // Loads the level directly, without the menu's delay.
    world.loadSceneNow("F");
    run(0.1f);
    EXPECT_FALSE(kept) << "the level stops the menu music";
    EXPECT_EQ(world.find(MenuMusic::kRunningName), nullptr);
}

}  // namespace
}  // namespace lc::testing

namespace lc::testing {
namespace {

TEST_F(MainMenuTest, TwoQuickPressesOfContinueLoadTheGarageOnce) {
    if (!world.hasScene("D")) world.registerScene("D", garageWithMusic);
    openMenu();
    std::vector<std::string> loads;
    // Subscribed after the menu has opened, so the menu's own load is not in the list.
    world.subscribeSceneLoaded([&](const std::string& name) { loads.push_back(name); });
    click("btnContinue");
    run(0.2f, 1.0f / 60);
    click("btnContinue");
    // The second press comes at 0.2 s and restarts the 0.35 s wait, so the load is due at 0.55 s.
    // At 0.5 s the menu must still be there, although a wait counted from the first press would
    // have ended at 0.35 s; at 0.6 s the garage is loaded.
    run(0.3f, 1.0f / 60);
    EXPECT_EQ(world.sceneName(), "C") << "0.35 s after the second press, not the first";
    run(0.1f, 1.0f / 60);
    EXPECT_EQ(world.sceneName(), "D");
    // One more second gives a second load time to show up in the list.
    run(1.0f, 1.0f / 60);
    EXPECT_EQ(loads, std::vector<std::string>{"D"});
}

}  // namespace
}  // namespace lc::testing

namespace lc::testing {
namespace {

TEST_F(MainMenuTest, EachStorePressMakesAFreshScreenWhoseBackOrEscBringsTheMainPanelBack) {
    openMenu();
    click("btnStore");
    run(0.3f, 1.0f / 60);
    EXPECT_FALSE(active("panelMain"));
    auto* first = world.findComponent<BonusStore>();
    ASSERT_NE(first, nullptr);
    // The store component sits on a child, so its parent is kept as the screen whose visibility is
    // checked after Esc.
    eng::Ref<eng::GameObject> firstScreen(&first->transform().parent()->gameObject());
    // Also serves as a marker: if the second press reused this screen, its reward button would
    // still be off.
    first->btnM1->setInteractable(false);  // as after the screen's one reward
    key("Escape");  // the screen's back, not the end of the game
    EXPECT_FALSE(eng::appLifecycle().quitRequested());
    run(0.3f, 1.0f / 60);
    EXPECT_TRUE(active("panelMain"));
    EXPECT_FALSE(firstScreen->activeInHierarchy());

    click("btnStore");
    run(0.3f, 1.0f / 60);
    std::vector<BonusStore*> open;
    // The closed first screen may still be among the results, so only active ones are counted.
    for (BonusStore* s : world.findComponents<BonusStore>())
        if (s->gameObject().activeInHierarchy()) open.push_back(s);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(open.front(), first) << "a new instance";
    EXPECT_TRUE(open.front()->btnM1->interactable()) << "the reward is there again";
    // The first screen was closed with Esc, this one with its own button; both ways must bring the
    // main panel back.
    open.front()->btnBack->click();
    run(0.3f, 1.0f / 60);
    EXPECT_TRUE(active("panelMain"));
}

}  // namespace
}  // namespace lc::testing
