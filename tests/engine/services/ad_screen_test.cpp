/*
 * Runs rewarded ads through the services, the world and simulated touches, and checks when the ad
 * screen opens, counts down, closes and pays out. Each test opens an ad with showRewarded, moves
 * time on in whole frames with seconds(), and ends the ad by a tap, a close, a trip to the
 * background or a direct service call. Rewards reach a vector through the subscription made in
 * SetUp, which is how a paid ending is told from an early one. The services and the lifecycle are
 * shared beyond one test, so both are reset before the world is filled.
 */
#include "engine/services/ad_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/app_lifecycle.h"
#include "engine/services/mobile_services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60;

class AdScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        services().reset();
        appLifecycle().reset();
        log::setSink([](log::Level, const std::string&) {});
        // One named object per scene lets a test see by find() which scene is loaded.
        world.registerScene("menu", [](World& w) { w.createObject("menuThing"); });
        world.registerScene("level", [](World& w) { w.createObject("levelThing"); });
        world.loadSceneNow("menu");
        screen = &world.addSystem<AdScreen>(world);
        services().subscribeRewardedCompleted([this](AdNetwork n, const std::string&) { rewards.push_back(n); });
    }
    void TearDown() override {
        log::setSink({});
        appLifecycle().reset();
    }
    // Turns seconds into a whole number of frames. The added half keeps a quotient that lands just
    // under an integer from losing a frame: 5.0 gives 300 frames, 4.9 gives 294.
    void seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.frame(kFrame);
    }
    std::string text(const std::string& name) {
        GameObject* o = world.find(name);
        return o && o->getComponent<Text>() ? o->getComponent<Text>()->text : "<none>";
    }
    // A player's tap on the widget, refused when a finger could not touch it.
    bool tap(const std::string& name) {
        GameObject* o = world.find(name);
        if (!o || !events.checkTouchable(*o).empty()) return false;
        const Vec2 at = events.widgetCenter(*o);
        events.pointerDown(77, at);
        events.pointerUp(77, at);
        return true;
    }

    World world;
    // Must stay declared after world, because members are initialised in that order and this one
    // is built from it.
    EventSystem& events = world.addSystem<EventSystem>(world);
    AdScreen* screen = nullptr;
    std::vector<AdNetwork> rewards;
};

TEST_F(AdScreenTest, ShowsTheNetworkAboveEverythingAndCountsDownOnRealTime) {
    services().showRewarded(AdNetwork::Secondary);
    ASSERT_TRUE(screen->isOpen());
    const Canvas* c = screen->root()->getComponent<Canvas>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sortOrder, AdScreen::kSortOrder);
    EXPECT_NE(text("adTitle").find("Secondary"), std::string::npos);
    EXPECT_EQ(text("adCountdown"), "5");
    // The game stands still while an ad shows; the countdown does not.
    world.time().scale = 0.0001f;
    seconds(2.0f);
    EXPECT_EQ(text("adCountdown"), "3");
    EXPECT_NEAR(screen->remaining(), 3.0f, 1e-3f);
    EXPECT_FALSE(tap("adCloseButton"));  // not there yet
    EXPECT_EQ(events.hitTest({640, 360}), world.find("adBackground"));  // nothing below is touched
    // Together with the two seconds above this makes the full five. Reaching the end swaps the
    // skip button for the close button but pays nothing; the reward waits for the close.
    seconds(3.0f);
    EXPECT_TRUE(screen->canClose());
    EXPECT_FALSE(tap("adSkipButton"));
    EXPECT_TRUE(rewards.empty());
}

TEST_F(AdScreenTest, ClosingAfterTheEndGrantsOnce) {
    services().showRewarded(AdNetwork::Primary);
    seconds(5.0f);
    ASSERT_TRUE(tap("adCloseButton"));
    EXPECT_EQ(rewards, (std::vector<AdNetwork>{AdNetwork::Primary}));
    EXPECT_FALSE(services().adOnScreen());
    EXPECT_FALSE(screen->isOpen());
    // The tap reports the screen closed at once, while the object is looked up only after one more
    // frame.
    world.frame(kFrame);
    EXPECT_EQ(world.find("AdScreen"), nullptr);
    screen->close();  // nothing open: nothing more
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdScreenTest, ClosingEarlyGrantsNothing) {
    services().showRewarded(AdNetwork::Primary);
    seconds(4.5f);
    ASSERT_TRUE(tap("adSkipButton"));
    EXPECT_FALSE(services().adOnScreen());
    // Takes the total to 5.5 s, past the point where a countdown left running would have ended.
    seconds(1.0f);
    EXPECT_TRUE(rewards.empty());
    // A close asked for before the end is an early close too.
    services().showRewarded(AdNetwork::Secondary);
    seconds(1.0f);
    screen->close();
    EXPECT_FALSE(services().adOnScreen());
    EXPECT_TRUE(rewards.empty());
}

TEST_F(AdScreenTest, GoingToTheBackgroundClosesItEarly) {
    services().showRewarded(AdNetwork::Primary);
    // 294 of the 300 frames, so the ad is six short of its end and still counts as early.
    seconds(4.9f);
    appLifecycle().enterBackground();
    EXPECT_FALSE(services().adOnScreen());
    EXPECT_FALSE(screen->isOpen());
    appLifecycle().enterForeground();
    seconds(1.0f);
    EXPECT_TRUE(rewards.empty());
}

TEST_F(AdScreenTest, SurvivesASceneLoadWhileOpen) {
    services().showRewarded(AdNetwork::Primary);
    seconds(1.0f);
    world.loadSceneNow("level");
    EXPECT_EQ(world.find("menuThing"), nullptr);
    ASSERT_TRUE(screen->isOpen());
    EXPECT_NE(world.find("AdScreen"), nullptr);
    // One second before the load and four after it make five, so the close button can be tapped
    // only if the countdown carried over.
    seconds(4.0f);
    ASSERT_TRUE(tap("adCloseButton"));
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdScreenTest, TheAutomationsEndsClearItToo) {
    services().showRewarded(AdNetwork::Primary);
    services().finishAd();  // `ads finish`
    EXPECT_FALSE(screen->isOpen());
    EXPECT_EQ(rewards.size(), 1u);
    // A reward that asks for the next ad at once gets a fresh screen.
    services().subscribeRewardedCompleted([](AdNetwork, const std::string&) { services().showRewarded(AdNetwork::Secondary); });
    services().showRewarded(AdNetwork::Primary);
    // The reward callback opens the Secondary ad from inside this call. The finished ad has to be
    // cleared before the reward is told, or that clearing would take the new screen down too.
    services().finishAd();
    EXPECT_TRUE(screen->isOpen());
    EXPECT_FLOAT_EQ(screen->remaining(), AdScreen::kSeconds);
    // Closing must pay nothing here: a reward would run the subscriber again and leave another ad
    // open.
    services().closeAd();  // `ads close`
    EXPECT_FALSE(screen->isOpen());
}

}  // namespace
