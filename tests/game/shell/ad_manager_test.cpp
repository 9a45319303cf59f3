// Rewarded ads: which network serves each request, which reward runs, and what happens when no
// ad is ready or the ad is closed early.
#include <algorithm>

#include "shell_fixture.h"

namespace lc::testing {
namespace {

using eng::AdNetwork;

class AdManagerTest : public ShellTest {
protected:
    eng::MobileServices& ads = eng::services();

    // A request whose reward counts into `rewards[name]`.
    void request(const std::string& name) {
        AdManager::ShowRewardedAd([this, name] { rewards.push_back(name); });
    }
    // The network on screen, watched to the end ("" when none was shown).
    std::string watch() {
        if (!ads.adOnScreen()) return "";
        const std::string n = eng::adNetworkName(*ads.adOnScreen());
        ads.finishAd();
        return n;
    }

    std::vector<std::string> rewards;
};

TEST_F(AdManagerTest, RequestsAlternateBetweenTheNetworksStartingWithTheSecondary) {
    struct Case {
        bool primaryReady, secondaryReady;
        std::vector<std::string> served;  // by four requests in a row
    };
    const Case cases[] = {
        {true, true, {"secondary", "primary", "secondary", "primary"}},
        {true, false, {"primary", "primary", "primary", "primary"}},
        {false, true, {"secondary", "secondary", "secondary", "secondary"}},
        {false, false, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.primaryReady) + std::to_string(c.secondaryReady));
        resetShell();
        rewards.clear();
        ads.setReady(AdNetwork::Primary, c.primaryReady);
        ads.setReady(AdNetwork::Secondary, c.secondaryReady);
        std::vector<std::string> served;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(AdManager::adType, i % 2 == 1) << "the flag flips on every request";
            request("r" + std::to_string(i));
            served.push_back(watch());
        }
        EXPECT_EQ(served, c.served);
        const size_t shown = static_cast<size_t>(std::count_if(served.begin(), served.end(),
                                                               [](const std::string& s) { return !s.empty(); }));
        EXPECT_EQ(rewards.size(), shown) << "a reward for every watched ad, none without one";
        EXPECT_EQ(ads.placementOnScreen(), "");
    }
}

TEST_F(AdManagerTest, TheFirstRequestPreparesTheServiceOnce) {
    EXPECT_FALSE(ads.isInitialized());
    request("a");
    EXPECT_TRUE(AdManager::init);
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_EQ(logged(eng::log::Level::Info, "LoadRewardedAd").size(), 1u);
    AdManager::Init();
    AdManager::Init();
    watch();
    EXPECT_EQ(rewards, std::vector<std::string>{"a"}) << "one subscription: the reward runs once";
}

TEST_F(AdManagerTest, ALaterRequestReplacesTheRewardOfAnAdStillOnScreen) {
    request("booster");
    ASSERT_TRUE(ads.adOnScreen());
    request("skip level");  // no second ad while one is on screen, but the reward is replaced
    EXPECT_EQ(watch(), "secondary");
    EXPECT_EQ(rewards, std::vector<std::string>{"skip level"});
    // That watched ad has paid its reward: a stray completion pays nothing more.
    AdManager::AdvertisingOnRewardedAdCompleted(AdNetwork::Primary, eng::kDefaultPlacement);
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdManagerTest, AnAdClosedEarlyOrNoAdReadyGrantsNothing) {
    request("money");
    ASSERT_TRUE(ads.adOnScreen());
    ads.closeAd();
    EXPECT_TRUE(rewards.empty());
    ads.setReady(AdNetwork::Primary, false);
    ads.setReady(AdNetwork::Secondary, false);
    request("colour");
    EXPECT_FALSE(ads.adOnScreen());
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(AdManager::lastShown, "");
    EXPECT_FALSE(AdManager::adType) << "flipped twice";
    // The next ad that is watched pays the latest request.
    ads.setReady(AdNetwork::Secondary, true);
    request("time");
    EXPECT_EQ(watch(), "secondary");
    EXPECT_EQ(rewards, std::vector<std::string>{"time"});
}

TEST_F(AdManagerTest, ARewardMayAskForTheNextAd) {
    AdManager::ShowRewardedAd([this] {
        rewards.push_back("first");
        request("second");
    });
    EXPECT_EQ(watch(), "secondary");
    EXPECT_EQ(watch(), "primary");
    EXPECT_EQ(rewards, (std::vector<std::string>{"first", "second"}));
}

TEST_F(AdManagerTest, TheInspectorSeesTheAdState) {
    const eng::TypeInfo* t = eng::TypeRegistry::instance().find("AdManager");
    ASSERT_NE(t, nullptr);
    for (const char* f : {"init", "adType", "rewAction"}) EXPECT_NE(t->findStaticField(f), nullptr) << f;
    request("x");
    EXPECT_EQ(t->findStaticField("adType")->get(eng::sceneRefContext()), eng::Json(true));
    EXPECT_EQ(t->findStaticField("rewAction")->get(eng::sceneRefContext()), eng::Json(true));
}

}  // namespace
}  // namespace lc::testing
