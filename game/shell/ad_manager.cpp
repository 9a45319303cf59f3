/*
 * Keeps one pending reward in static state between the request for an ad and the service's
 * completion event. ShowRewardedAd makes sure the completion handler is subscribed, stores the
 * reward, then tries the two networks in turn; the handler later takes the reward out and runs it.
 * There is a single slot, not a queue, shared by all callers.
 */
#include "game/shell/ad_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/inspector/type_builder.h"

namespace lc {

bool AdManager::init = false;
bool AdManager::adType = false;
AdManager::Action AdManager::rewAction;
std::string AdManager::lastShown;

namespace {

int g_subscription = 0;

// Puts the network's ad on screen when it has one ready.
bool showIfReady(eng::AdNetwork network) {
    eng::MobileServices& ads = eng::services();
    if (!ads.isRewardedReady(network, eng::kDefaultPlacement)) return false;
    ads.showRewarded(network, eng::kDefaultPlacement);
    AdManager::lastShown = eng::adNetworkName(network);
    return true;
}

}  // namespace

void AdManager::Init() {
    // Without this guard a second call would subscribe the handler again, and reset could remove
    // only the newer subscription.
    if (init) return;
    eng::MobileServices& ads = eng::services();
    if (!ads.isInitialized()) ads.initialize();
    g_subscription = ads.subscribeRewardedCompleted(&AdManager::AdvertisingOnRewardedAdCompleted);
    init = true;
}

void AdManager::ShowRewardedAd(Action a) {
    Init();
    // Stored before an ad is shown, so that a completion reported from within the show call
    // already finds it.
    rewAction = std::move(a);
    lastShown.clear();
    const eng::AdNetwork first = adType ? eng::AdNetwork::Primary : eng::AdNetwork::Secondary;
    const eng::AdNetwork second = adType ? eng::AdNetwork::Secondary : eng::AdNetwork::Primary;
    if (!showIfReady(first)) showIfReady(second);
    // Flips even when neither network had an ad, so the order alternates per request, not per ad
    // shown.
    adType = !adType;
    eng::log::info("LoadRewardedAd");
}

void AdManager::AdvertisingOnRewardedAdCompleted(eng::AdNetwork, const std::string&) {
    // Taken out before it runs: one watched ad pays one reward, and a reward may itself ask
    // for the next ad.
    Action reward = std::move(rewAction);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    rewAction = nullptr;
    if (reward) reward();
}

void AdManager::reset() {
    if (g_subscription) eng::services().unsubscribeRewardedCompleted(g_subscription);
    g_subscription = 0;
    init = false;
    adType = false;
    rewAction = nullptr;
    lastShown.clear();
}

void AdManager::describe(eng::TypeBuilder<AdManager>& t) {
    t.staticField("init", &AdManager::init);
    t.staticField("adType", &AdManager::adType);
    t.staticProperty("rewAction", [] { return static_cast<bool>(rewAction); });
    t.staticProperty("lastShown", [] { return lastShown; });
    t.staticMethod("Init", &AdManager::Init);
}

}  // namespace lc
