/*
 * Tracks the one rewarded ad that may be on screen and reports its changes through callbacks.
 * showRewarded() fills shown_, finishAd() or closeAd() empties it, and each then calls
 * onAdScreenChanged. Only finishAd() goes on to the completed listeners.
 */
#include "engine/services/mobile_services.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

const char* adNetworkName(AdNetwork n) { return n == AdNetwork::Primary ? "primary" : "secondary"; }

void MobileServices::initialize() {
    if (initialized_) return;
    initialized_ = true;
    log::info("services: initialised (test ad networks)");
}

// Readiness is kept per network; the placement makes no difference to the answer.
bool MobileServices::isRewardedReady(AdNetwork network, const std::string&) const {
    return ready_[static_cast<int>(network)];
}

void MobileServices::showRewarded(AdNetwork network, const std::string& placement) {
    if (shown_) {
        log::info("services: ", adNetworkName(network), " rewarded ad not shown: the ", adNetworkName(*shown_),
                  " ad is still on screen");
        return;
    }
    if (!isRewardedReady(network, placement)) {
        log::info("services: ", adNetworkName(network), " rewarded ad not shown: none is ready for '", placement, "'");
        return;
    }
    // Counted after both refusals, so a call that shows nothing leaves requests() unchanged.
    ++requests_[static_cast<int>(network)];
    // The ad and its placement are stored before the hook runs, so the hook can read them back
    // through adOnScreen() and placementOnScreen().
    shown_ = network;
    shownPlacement_ = placement;
    if (onAdScreenChanged) onAdScreenChanged(shown_);
}

int MobileServices::subscribeRewardedCompleted(CompletedFn fn) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void MobileServices::unsubscribeRewardedCompleted(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

void MobileServices::share(const std::string& link, const std::string& subject) {
    lastLink_ = link;
    lastSubject_ = subject;
    log::info("services: share '", subject, "' ", link);
    if (onShare) onShare(link, subject);
}

void MobileServices::setReady(AdNetwork network, bool ready) { ready_[static_cast<int>(network)] = ready; }

void MobileServices::finishAd() {
    if (!shown_) {
        log::info("services: finishAd with no ad on screen");
        return;
    }
    // Copied out first: the members are cleared below, and a listener that shows another ad fills
    // them again while later listeners still need these values.
    const AdNetwork network = *shown_;
    const std::string placement = shownPlacement_;
    // The screen is free before rewards run, so a reward may ask for the next ad.
    shown_.reset();
    shownPlacement_.clear();
    if (onAdScreenChanged) onAdScreenChanged(std::nullopt);
    // The loop runs over a copy because a listener may subscribe or unsubscribe. The check against
    // the live list skips one removed by an earlier listener; one added now waits for the next
    // finished ad.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) {
        const bool still = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; });
        if (still) fn(network, placement);
    }
}

void MobileServices::closeAd() {
    if (!shown_) {
        log::info("services: closeAd with no ad on screen");
        return;
    }
    shown_.reset();
    shownPlacement_.clear();
    if (onAdScreenChanged) onAdScreenChanged(std::nullopt);
}

// Drops both hooks without calling them, even with an ad on screen. Ids start at 1 again, so ids
// from before the reset must not be used afterwards.
void MobileServices::reset() { *this = MobileServices{}; }

MobileServices& services() {
    static MobileServices s;
    return s;
}

}  // namespace eng
