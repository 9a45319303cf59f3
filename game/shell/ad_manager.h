#pragma once
// The one front end for rewarded ads. Each request remembers its reward, asks one of the two ad
// networks for an ad (alternating which one is tried first: the secondary network on the first
// request of a run) and the reward runs when the ad service reports an ad watched to the end.
// No ad ready, or an ad closed early: nothing happens, and nothing is reported to the player.
#include <functional>
#include <string>

#include "engine/services/mobile_services.h"

namespace eng { template <class T> class TypeBuilder; }

namespace lc {

class AdManager {
public:
    static void describe(eng::TypeBuilder<AdManager>& t);

    using Action = std::function<void()>;

    // Set once Init has run.
    static bool init;
    // Which network is tried first: the primary one when true, the secondary one when false.
    static bool adType;
    // The reward of the latest request; a later request replaces it. Rewards must hold their
    // scene objects as eng::Ref, since the reward may run after those objects are gone.
    static Action rewAction;

    // Prepares the ad service once per run.
    static void Init();
    // Shows a rewarded ad when one is ready; `a` runs once that ad has been watched to the end.
    static void ShowRewardedAd(Action a);
    // The ad service's watched-to-the-end event: runs the latest reward, once.
    static void AdvertisingOnRewardedAdCompleted(eng::AdNetwork network, const std::string& location);

    // The network the last request put on screen ("primary", "secondary", or "" for none).
    static std::string lastShown;
    // Back to the start of a run (no subscription, secondary network first); for tests.
    static void reset();
};

}  // namespace lc
