// The level's screens through their buttons: mission start, boosters panel, map, pause menu,
// result screens, hints, the money label and going to the background.
#include <algorithm>
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/tween/tween.h"
#include "game/shell/localization_text.h"
#include "level_gui_fixture.h"

namespace lc::testing {
namespace {

using LevelScreensTest = LevelGuiFixture;

TEST_F(LevelScreensTest, StartLeadsThroughTheBoostersToTheDriveStillPausedUntilContinue) {
    GuiManager* g = level();
    g->SetAMissionGUI(0);
    EXPECT_TRUE(g->panelBg->activeSelf());
    EXPECT_TRUE(g->panelMission->activeSelf());
    // alpha() also gives 1 for a panel without a CanvasGroup, so this holds whether or not the
    // panel has ever been faded.
    EXPECT_FLOAT_EQ(alpha(g->panelMission), 1) << "shown at once, without a fade";
    run(0.3f);
    click(g->btnMStart);
    run(0.3f);
    EXPECT_FALSE(g->panelMission->activeSelf());
    EXPECT_FALSE(g->panelBg->activeSelf());
    EXPECT_TRUE(g->panelStore->activeSelf());
    // Moving from the mission panel to the boosters must not resume the level in between; only the
    // Continue button does that.
    EXPECT_FLOAT_EQ(world.time().scale, GuiManager::kPausedTimeScale);
    EXPECT_FALSE(g->panelCar->activeSelf());
    click(g->btnStoreContinue);
    // The speed is back within the click itself, while the panels need the following 0.3 s to
    // finish their fades.
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    run(0.3f);
    EXPECT_FALSE(g->panelStore->activeSelf());
    EXPECT_TRUE(g->panelCar->activeSelf());
    EXPECT_FLOAT_EQ(alpha(g->panelCar), 1);
}

TEST_F(LevelScreensTest, TheMissionTextShowsItsLineBreaks) {
    GuiManager* g = level();
    g->SetAMissionGUI(1);
    const std::string expected = LocalizationText::withLineBreaks(GameLocalization::GetCL(122));
    // Guards the comparison below: with no localization table loaded, two empty strings would
    // match and prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(hudText(g->missionAStartText), expected);
    // '^' marks a line break in the stored texts, so one left in the label would mean the raw
    // string was shown.
    EXPECT_EQ(hudText(g->missionAStartText).find('^'), std::string::npos);
    EXPECT_EQ(hudText(g->labelLevel), GameLocalization::GetCL(150) + " 1");
}

TEST_F(LevelScreensTest, TheMapPausesAfterAMomentAndClosingItResumesAtOnce) {
    GuiManager* g = level();
    run(0.1f);
    click(g->btnMap);
    EXPECT_TRUE(g->panelMap->activeSelf());
    run(0.1f);
    // The slow-down comes 0.15 s after the click, so it is still outstanding at 0.1 s and done at
    // 0.2 s. The driving panel's fade does not wait for it.
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    EXPECT_LT(alpha(g->panelCar), 1) << "the driving panel fades out at once";
    run(0.1f);
    EXPECT_FLOAT_EQ(world.time().scale, GuiManager::kPausedTimeScale);
    run(0.1f);
    EXPECT_FALSE(g->panelCar->activeSelf());
    click(g->btnMapX);
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    run(0.3f);
    EXPECT_FALSE(g->panelMap->activeSelf());
    EXPECT_TRUE(g->panelCar->activeSelf());
}

TEST_F(LevelScreensTest, EveryButtonButTheLightClicks) {
    GuiManager* g = level();
    run(0.1f);
    // Only the difference counts, as earlier sounds may have left objects. No frame runs between
    // the clicks, so none of the counted objects can run out meanwhile.
    const size_t before = oneShots();
    click(g->btnLight);
    EXPECT_EQ(oneShots(), before) << "the light button is silent";
    click(g->btnCamera);
    EXPECT_EQ(oneShots(), before + 1);
    click(g->btnPause);
    EXPECT_EQ(oneShots(), before + 2);
}

TEST_F(LevelScreensTest, ThePauseMenuOpensAndResumes) {
    GuiManager* g = level();
    run(0.1f);
    click(g->btnPause);
    EXPECT_TRUE(g->panelPause->activeSelf());
    EXPECT_TRUE(g->panelBg->activeSelf());
    // paused() turns true with the click, ahead of the delayed change of the time scale checked
    // further down.
    EXPECT_TRUE(g->paused());
    run(0.3f);
    EXPECT_FLOAT_EQ(world.time().scale, GuiManager::kPausedTimeScale);
    EXPECT_FALSE(g->panelCar->activeSelf());
    EXPECT_FLOAT_EQ(alpha(g->panelPause), 1) << "animated on real time while paused";
    click(g->btnPResume);
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    run(0.3f);
    EXPECT_FALSE(g->panelPause->activeSelf());
    EXPECT_FALSE(g->panelBg->activeSelf());
    EXPECT_TRUE(g->panelCar->activeSelf());
}

// Panels reopened while their fade-out still runs stay up: otherwise the level would stand
// paused with no menu and no driving panel.
TEST_F(LevelScreensTest, APanelReopenedDuringItsFadeOutStaysUp) {
    GuiManager* g = level();
    run(0.1f);
    click(g->btnPause);
    run(0.4f);
    click(g->btnPResume);
    // Short enough that the fade-out is still running when the panel is opened again. The 0.5 s
    // after that outlasts what was left of it, so a leftover hide would have struck by the time of
    // the checks.
    run(0.1f);
    click(g->btnPause);
    run(0.5f);
    EXPECT_TRUE(g->panelPause->activeSelf());
    EXPECT_TRUE(g->panelBg->activeSelf());
    EXPECT_FLOAT_EQ(alpha(g->panelPause), 1);

    // The map goes through the same steps, since it closes through its own button rather than
    // through Resume.
    click(g->btnPResume);
    run(0.4f);
    click(g->btnMap);
    run(0.1f);
    click(g->btnMapX);
    run(0.1f);
    click(g->btnMap);
    run(0.5f);
    EXPECT_TRUE(g->panelMap->activeSelf());
}

TEST_F(LevelScreensTest, GoingToTheBackgroundWhileDrivingOpensThePauseMenuOnly) {
    GuiManager* g = level();
    run(0.1f);
    eng::appLifecycle().enterBackground();
    // No frame runs after enterBackground(), so the menu has to open inside the notification
    // itself; an app in the background may get no further frames.
    EXPECT_TRUE(g->panelPause->activeSelf());
    EXPECT_TRUE(g->paused());
    eng::appLifecycle().enterForeground();
    click(g->btnPResume);
    run(0.3f);
    EXPECT_FALSE(g->panelPause->activeSelf());

    // Behind another screen the level is already paused: the background changes nothing.
    g->SetFMission();
    eng::appLifecycle().enterBackground();
    EXPECT_FALSE(g->panelPause->activeSelf());
    EXPECT_TRUE(g->panelMissionF->activeSelf());
}

TEST_F(LevelScreensTest, TheWheelHidesDuringAPauseOnlyWithWheelControls) {
    GuiManager* g = level();
    eng::GameObject* wheel = MobileButtons::myMobileButtons()->steeringWheel.get();
    // Value 1 is the wheel control: the pause hides the wheel and the resume shows it again. With
    // 0 neither call may touch it.
    for (int controls : {1, 0}) {
        SaveData::CControls(controls);
        wheel->setActive(true);
        g->PauseGame(true);
        EXPECT_EQ(wheel->activeSelf(), controls != 1) << "controls " << controls;
        // Hidden by hand so that the resume has something to get wrong: without wheel controls, it
        // must not bring the wheel back.
        if (controls == 0) wheel->setActive(false);
        g->PauseGame(false);
        EXPECT_EQ(wheel->activeSelf(), controls == 1) << "controls " << controls;
    }
}

TEST_F(LevelScreensTest, APauseWhilePausedMutesAgainWhatStillPlays) {
    GuiManager* g = level();
    auto clip = std::make_shared<eng::AudioClip>("music", 100.0f);
    auto* music = object("music")->addComponent<eng::AudioSource>();
    music->clip = clip;
    music->play();
    g->PauseGame(true);
    // This local hides the fixture's click() helper for the rest of the test.
    auto* click = object("click")->addComponent<eng::AudioSource>();
    click->clip = clip;
    click->play();
    EXPECT_FALSE(click->mute) << "a sound started during the pause is not muted";
    // A second pause scans again for playing sources. It adds the new one without listing the
    // music twice, hence the count of 2.
    g->PauseGame(true);
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(click->mute);
    EXPECT_EQ(g->aus.size(), 2u);
    // One resume undoes both pauses: they do not nest, so nothing has to count them.
    g->PauseGame(false);
    EXPECT_FALSE(music->mute);
    EXPECT_FALSE(click->mute);
}

TEST_F(LevelScreensTest, AQuickResumeKeepsTheLevelAtFullSpeedAndALaterPauseStillSlowsIt) {
    GuiManager* g = level();
    run(0.1f);
    g->PauseGame(true);
    run(0.06f);
    g->PauseGame(false);
    run(0.04f);
    g->PauseGame(true);  // 0.1 s after the first: the first's slow-down would fall in 0.05 s
    // Counted from the first pause, its slow-down was due at 0.15 s and the second's is due at
    // 0.25 s. This run ends at 0.2 s, between the two, so full speed here means the first was
    // dropped. The next run ends at 0.3 s, past the second.
    run(0.1f);
    EXPECT_FLOAT_EQ(world.time().scale, 1) << "the first pause's slow-down was dropped";
    run(0.1f);
    EXPECT_FLOAT_EQ(world.time().scale, GuiManager::kPausedTimeScale);
    g->PauseGame(false);
    // Long enough for any leftover slow-down or panel hide from either pause to show itself after
    // the final resume.
    run(2.0f);
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    EXPECT_TRUE(g->panelCar->activeSelf());
}

TEST_F(LevelScreensTest, AMoneyCountStillUnderWayIsNotHiddenByACountToTheSameValue) {
    GuiManager* g = level();
    SaveData::PlayerMoney(1000);
    run(1.2f);
    EXPECT_EQ(hudText(g->labelPlayerMoney), "1000");
    // A delivery: the done screen's pause counts to the new money, then the mission asks again.
    SaveData::PlayerMoney(1300);
    world.time().scale = GuiManager::kPausedTimeScale;
    g->SetPlayerMoney();
    // By now cMoney is already 1300, so this second call counts from 1300 to 1300. It must not
    // push the label to the end value while the first count is still running.
    g->SetPlayerMoney();
    EXPECT_FLOAT_EQ(g->cMoney, 1300);
    run(0.5f);
    // An odd frame length keeps the count off a whole number: 300 * 0.5 is 150, but 300 * 0.507 is
    // 152.1. The check for a fractional value below relies on that.
    world.frame(0.007f);
    const float shown = std::stof(hudText(g->labelPlayerMoney));
    EXPECT_GT(shown, 1050);
    EXPECT_LT(shown, 1250);
    EXPECT_NE(shown, std::floor(shown)) << "fractional values on the way";
    run(0.6f);
    EXPECT_EQ(hudText(g->labelPlayerMoney), "1300");
}

TEST_F(LevelScreensTest, StarsLightOnRealTimeAtHalfSecondSteps) {
    GuiManager* g = level();
    g->mdStarsList[1]->color = {0.3f, 0.3f, 0.3f, 0.2f};  // lit stars take the first star's colour
    struct Case {
        int stars;
        float litAt[3];  // real seconds; 0: never
    };
    // The cases share one GUI and its stars, so each has to undo what the one before it left
    // behind.
    for (const Case& c : {Case{3, {0.5f, 1.0f, 1.5f}}, Case{1, {0.5f, 0, 0}}, Case{2, {0.5f, 1.0f, 0}}}) {
        for (auto& s : g->mdStarsList) {
            // Tweens left from the previous case would go on changing the stars after the reset,
            // so they are cancelled before scale and colours are set.
            eng::tween::cancel(&s->gameObject());
            s->gameObject().transform().setLocalScale(eng::Vec3(1));
        }
        g->mdStarsList[0]->color = {1, 0.8f, 0.1f, 0.25f};
        // Star 2 starts grey while the others are gold. Finding red 1 and green 0.8 on it later
        // shows that the colour was copied from the first star and not just made opaque.
        g->mdStarsList[1]->color = {0.3f, 0.3f, 0.3f, 0.2f};
        g->mdStarsList[2]->color = {1, 0.8f, 0.1f, 0.25f};
        // Starts at full speed, so the paused scale checked at the end must come from
        // SetDoneMission.
        world.time().scale = 1;
        g->SetDoneMission(c.stars);
        EXPECT_TRUE(g->panelMissionDone->activeSelf());
        EXPECT_TRUE(g->panelBg->activeSelf());
        world.frame(0.02f);  // the tweens' first pass takes no time
        float t = 0;
        // Runs up to a moment counted from the start of the case, by advancing only the difference
        // from the last one. The moments must therefore rise: 0.46, 0.66, 0.96, 1.16 and so on.
        auto until = [&](float at) {
            run(at - t);
            t = at;
        };
        for (int k = 0; k < 3; ++k) {
            eng::Image* star = g->mdStarsList[static_cast<size_t>(k)].get();
            const float at = c.litAt[k];
            if (at == 0) continue;
            // Looks just before and just after the due time. For the first star that is 0.46 s,
            // still faint at alpha 0.25, and 0.66 s, fully lit and still enlarged by its pop.
            until(at - 0.04f);
            EXPECT_LT(star->color.a, 0.3f) << c.stars << " stars, star " << k + 1 << " before " << at;
            until(at + 0.16f);
            EXPECT_FLOAT_EQ(star->color.a, 1) << c.stars << " stars, star " << k + 1 << " at " << at;
            EXPECT_FLOAT_EQ(star->color.r, 1);
            EXPECT_FLOAT_EQ(star->color.g, 0.8f);
            EXPECT_GT(star->gameObject().transform().localScale().x, 1.1f) << "popping";
        }
        // 0.9 s after the last possible star, so every pop has ended, and a star that should stay
        // dark has had time to light by mistake.
        until(2.4f);
        EXPECT_FLOAT_EQ(world.time().scale, GuiManager::kPausedTimeScale);
        for (int k = 0; k < 3; ++k) {
            eng::Image* star = g->mdStarsList[static_cast<size_t>(k)].get();
            EXPECT_FLOAT_EQ(star->gameObject().transform().localScale().x, 1) << "back to its own size";
            if (c.litAt[k] == 0) {
                EXPECT_LT(star->color.a, 0.3f) << c.stars << " stars: star " << k + 1 << " unlit";
            }
        }
        // Lifts the pause that the done screen set, so that the next case begins with a running
        // level.
        g->PauseGame(false);
    }
}

// Which scene a result or pause button asks for, and the level saved with it.
TEST_F(LevelScreensTest, ResultAndPauseButtonsLoadTheRightLevel) {
    // The button is kept as a pointer to member because each case builds a new GuiManager and
    // needs that object's own button.
    struct Case {
        const char* name;
        eng::Ref<eng::Button> GuiManager::*button;
        int32_t levelBefore;
        int32_t levelAfter;
        const char* scene;  // "" when nothing loads
    };
    // After a delivery the saved level already points at the next one. Replay therefore steps back
    // from 5 to 4, while "next level" leaves 5 alone. After a failure nothing has advanced, so
    // retry keeps 4. Scene "F" is the drive and "D" the garage.
    const Case cases[] = {
        {"replay", &GuiManager::btnMDRestart, 5, 4, "F"},
        {"next level", &GuiManager::btnMDContinue, 5, 5, "F"},
        {"retry", &GuiManager::btnMFRestart, 4, 4, "F"},
        {"restart", &GuiManager::btnPRestart, 4, 4, "F"},
        {"garage after a delivery", &GuiManager::btnMDGarage, 5, 5, "D"},
        {"garage after a failure", &GuiManager::btnMFGarage, 4, 4, "D"},
        {"exit", &GuiManager::btnPExit, 4, 4, "D"},
    };
    for (const Case& c : cases) {
        // A level GUI of its own per case: a scene request is taken once per level.
        SceneLoader::s.clear();
        auto* g = object(std::string("GuiManager ") + c.name)->addComponent<GuiManager>();
        g->*c.button = object(std::string("button ") + c.name)->addComponent<eng::Button>();
        // The new GuiManager needs a frame to start before its button can respond.
        world.frame(0.02f);
        SaveData::CLevel(c.levelBefore);
        (g->*c.button)->click();
        (g->*c.button)->click();  // a second click while the loading screen is up changes nothing more
        // The replay row is the one that exposes a double click: if both counted, the level would
        // be 3 instead of 4.
        EXPECT_EQ(SaveData::CLevel(), c.levelAfter) << c.name;
        EXPECT_EQ(SceneLoader::s, c.scene) << c.name;
    }
}

TEST_F(LevelScreensTest, SkippingAFailedLevelNeedsAnAdWatchedToTheEnd) {
    GuiManager* g = level();
    run(0.1f);
    SaveData::CLevel(4);
    g->SetFMission();
    // Three attempts follow on the same screen: no ad to show, an ad closed early, and one watched
    // to the end. Only the last may change the level, and the panel has to stay up in between so
    // that the player can try again.
    adsReady(false);
    click(g->btnMFAds);
    EXPECT_EQ(SaveData::CLevel(), 4) << "no ad ready";
    adsReady(true);
    click(g->btnMFAds);
    eng::services().closeAd();
    EXPECT_EQ(SaveData::CLevel(), 4) << "closed early";
    EXPECT_TRUE(SceneLoader::s.empty());
    EXPECT_TRUE(g->panelMissionF->activeSelf());
    click(g->btnMFAds);
    // Counted after the click, so that the button's own sound is already included and only a sound
    // made by the reward could raise the number.
    const size_t sounds = oneShots();
    eng::services().finishAd();
    // The reward does what passing the level would: it moves the saved level from 4 to 5 and loads
    // the drive again.
    EXPECT_EQ(SaveData::CLevel(), 5);
    EXPECT_EQ(SceneLoader::s, "F");
    EXPECT_EQ(oneShots(), sounds) << "the reward makes no click";
}

TEST_F(LevelScreensTest, AHintStaysUpForItsGameTimeAndTheFirstHideStillHidesASecondHint) {
    GuiManager* g = level();
    g->bubbleText->text = "before";
    // The id list is still empty here, so the call must return without touching the text or the
    // panel.
    g->ShowBubble();
    EXPECT_EQ(hudText(g->bubbleText), "before") << "no hints: nothing shown";
    EXPECT_FALSE(g->bubbleGo->activeSelf());

    g->bubbleTextIdList = {170, 171, 172};
    // Which hint comes up is not fixed, so the test accepts any of the three, each prepared the
    // way the bubble displays it.
    std::set<std::string> texts;
    for (int32_t id : g->bubbleTextIdList) texts.insert(LocalizationText::withLineBreaks(GameLocalization::GetCL(id)));
    g->ShowBubble();
    EXPECT_TRUE(texts.count(hudText(g->bubbleText))) << hudText(g->bubbleText);
    EXPECT_TRUE(g->bubbleGo->activeSelf());
    // Paused, it stays up; 3.25 s of running game time later it goes.
    world.time().scale = GuiManager::kPausedTimeScale;
    // 5 s of real time is longer than the 3.25 s a hint lasts, so a hide timed on real time would
    // already have come.
    run(5);
    EXPECT_TRUE(g->bubbleGo->activeSelf());
    world.time().scale = 1;
    run(2);
    g->ShowBubble();  // about 2 s after the first
    EXPECT_TRUE(g->bubbleGo->activeSelf());
    // About 3 s of game time since the first call, just short of its hide. The second call's own
    // hide would not be due until about 5.25 s, so the disappearance checked next, at about 3.8 s,
    // can only come from the first.
    run(1.0f);
    EXPECT_TRUE(g->bubbleGo->activeSelf());
    run(0.8f);  // 3.25 s after the first call, and its fade
    EXPECT_FALSE(g->bubbleGo->activeSelf()) << "the first call's hide hides the second hint";
}

}  // namespace
}  // namespace lc::testing
