/*
 * Exercises the process-wide services object: its rewarded-ad cycle, sharing and reset. Showing an
 * ad occupies the screen and counts a request for that network; finishing it frees the screen and
 * then tells the reward subscribers, while closing it frees the screen without a reward. The
 * fixture records log lines, screen changes and rewards in three lists, and the tests compare
 * these with the object's own state. Since the object outlives each test, it is reset before and
 * after.
 */
#include "engine/services/mobile_services.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

using namespace eng;

namespace {

class MobileServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting before the sink is installed keeps lines empty at the start, whatever the
        // reset may log.
        s.reset();
        log::setSink([this](log::Level, const std::string& line) { lines.push_back(line); });
        s.onAdScreenChanged = [this](std::optional<AdNetwork> n) { screens.push_back(n); };
        s.subscribeRewardedCompleted([this](AdNetwork n, const std::string& placement) {
            completed.push_back(std::string(adNetworkName(n)) + "/" + placement);
        });
    }
    void TearDown() override {
        log::setSink({});
        // The callbacks set above capture this fixture, so they must be dropped before it is
        // destroyed.
        s.reset();
    }

    MobileServices& s = services();
    std::vector<std::string> lines;
    // An empty entry records that the screen was cleared, so one full ad cycle leaves two entries.
    std::vector<std::optional<AdNetwork>> screens;
    std::vector<std::string> completed;
};

TEST_F(MobileServicesTest, InitialisesOnce) {
    EXPECT_FALSE(s.isInitialized());
    s.initialize();
    s.initialize();
    EXPECT_TRUE(s.isInitialized());
    // The second call must neither change the state nor log again.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(MobileServicesTest, AWatchedAdRewardsEverySubscriberAndClearsTheScreen) {
    std::vector<std::string> second;
    // A second subscriber, added after the fixture's own, must receive the same reward.
    s.subscribeRewardedCompleted([&](AdNetwork n, const std::string& p) { second.push_back(adNetworkName(n) + std::string("/") + p); });

    EXPECT_TRUE(s.isRewardedReady(AdNetwork::Primary));
    EXPECT_TRUE(s.isRewardedReady(AdNetwork::Secondary));
    s.showRewarded(AdNetwork::Secondary);
    EXPECT_EQ(s.adOnScreen(), AdNetwork::Secondary);
    EXPECT_EQ(s.placementOnScreen(), kDefaultPlacement);
    EXPECT_EQ(s.requests(AdNetwork::Secondary), 1);
    EXPECT_EQ(s.requests(AdNetwork::Primary), 0);
    EXPECT_TRUE(completed.empty());  // nothing until it is watched

    s.finishAd();
    EXPECT_EQ(s.adOnScreen(), std::nullopt);
    EXPECT_EQ(completed, (std::vector<std::string>{"secondary/DefaultRewardedVideo"}));
    EXPECT_EQ(second, completed);
    // Exactly two notices: the network when the ad appears, then nothing when it ends.
    EXPECT_EQ(screens, (std::vector<std::optional<AdNetwork>>{AdNetwork::Secondary, std::nullopt}));

    s.showRewarded(AdNetwork::Primary, "Booster");
    s.finishAd();
    EXPECT_EQ(completed.back(), "primary/Booster");
}

TEST_F(MobileServicesTest, AnAdClosedEarlyRaisesNoEvent) {
    s.showRewarded(AdNetwork::Primary);
    s.closeAd();
    EXPECT_EQ(s.adOnScreen(), std::nullopt);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(screens, (std::vector<std::optional<AdNetwork>>{AdNetwork::Primary, std::nullopt}));
    // The request was counted when the ad was shown, so closing it early does not take it back.
    EXPECT_EQ(s.requests(AdNetwork::Primary), 1);
}

TEST_F(MobileServicesTest, NothingIsShownWhenNotReadyOrWhileAnAdIsOnScreen) {
    s.setReady(AdNetwork::Primary, false);
    EXPECT_FALSE(s.isRewardedReady(AdNetwork::Primary));
    EXPECT_TRUE(s.isRewardedReady(AdNetwork::Secondary));
    // Cleared so that the count below covers just the refused call.
    lines.clear();
    s.showRewarded(AdNetwork::Primary);
    EXPECT_EQ(s.adOnScreen(), std::nullopt);
    EXPECT_EQ(s.requests(AdNetwork::Primary), 0);
    EXPECT_EQ(lines.size(), 1u);

    s.showRewarded(AdNetwork::Secondary);
    lines.clear();
    s.showRewarded(AdNetwork::Secondary);  // the one on screen stays; no second request
    s.setReady(AdNetwork::Primary, true);
    s.showRewarded(AdNetwork::Primary);
    // Both refused calls leave a line, whether the network asked for is the one on screen or
    // another that is ready.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(s.adOnScreen(), AdNetwork::Secondary);
    EXPECT_EQ(s.requests(AdNetwork::Secondary), 1);
    EXPECT_EQ(s.requests(AdNetwork::Primary), 0);
    // Just the first showing changed the screen; the refused calls must not notify.
    EXPECT_EQ(screens.size(), 1u);

    s.finishAd();
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(MobileServicesTest, EndingWithNoAdOnScreenDoesNothing) {
    s.finishAd();
    s.closeAd();
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(screens.empty());
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(MobileServicesTest, ARewardMayAskForTheNextAdAndUnsubscribe) {
    // Declared before the subscription because the callback captures it by reference; it holds the
    // real id by the time a reward runs.
    int id = 0;
    int runs = 0;
    id = s.subscribeRewardedCompleted([&](AdNetwork, const std::string&) {
        ++runs;
        // The subscriber removes itself while rewards are being delivered, so delivery has to cope
        // with its list changing underneath it.
        s.unsubscribeRewardedCompleted(id);
        s.showRewarded(AdNetwork::Primary);  // the screen is already free
    });
    s.showRewarded(AdNetwork::Secondary);
    s.finishAd();
    // If finishAd freed the screen after the callbacks, the ad requested inside would be refused
    // or wiped, and this would fail.
    EXPECT_EQ(s.adOnScreen(), AdNetwork::Primary);
    s.finishAd();
    EXPECT_EQ(runs, 1);
    // The fixture's subscriber sees both rewards, while the one that unsubscribed ran once.
    EXPECT_EQ(completed, (std::vector<std::string>{"secondary/DefaultRewardedVideo", "primary/DefaultRewardedVideo"}));
}

TEST_F(MobileServicesTest, ShareRecordsAndLogsTheLinkAndSubject) {
    s.share("https://example.org/loosecargo", "Try this game");
    EXPECT_EQ(s.lastSharedLink(), "https://example.org/loosecargo");
    EXPECT_EQ(s.lastSharedSubject(), "Try this game");
    // Fatal on failure, because the next lines index the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("https://example.org/loosecargo"), std::string::npos);
    EXPECT_NE(lines[0].find("Try this game"), std::string::npos);
}

TEST_F(MobileServicesTest, ResetRestoresTheStartState) {
    s.initialize();
    s.setReady(AdNetwork::Secondary, false);
    s.showRewarded(AdNetwork::Primary);
    s.share("l", "s");
    s.reset();
    EXPECT_FALSE(s.isInitialized());
    EXPECT_TRUE(s.isRewardedReady(AdNetwork::Secondary));
    EXPECT_EQ(s.adOnScreen(), std::nullopt);
    EXPECT_EQ(s.requests(AdNetwork::Primary), 0);
    EXPECT_EQ(s.lastSharedLink(), "");
    EXPECT_FALSE(s.onAdScreenChanged);
    // Runs a full ad after the reset to show that the old reward subscriber is really gone, not
    // just the visible state.
    s.showRewarded(AdNetwork::Primary);
    s.finishAd();
    EXPECT_TRUE(completed.empty());  // subscribers went with the reset
}

}  // namespace
