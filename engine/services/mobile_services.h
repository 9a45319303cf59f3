#pragma once
// The mobile-services package: initialisation, rewarded ads from two networks and sharing.
// On desktop and headless the ad networks are test networks: readiness is a setting and the
// automation (or the ad screen) ends the ad on screen, watched or closed early.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class AdNetwork { Primary = 0, Secondary = 1 };
const char* adNetworkName(AdNetwork n);  // "primary", "secondary"

inline constexpr const char* kDefaultPlacement = "DefaultRewardedVideo";

class MobileServices {
public:
    bool isInitialized() const { return initialized_; }
    void initialize();

    bool isRewardedReady(AdNetwork network, const std::string& placement = kDefaultPlacement) const;
    // Puts the network's rewarded ad on screen; ignored (with a log line) when none is ready or
    // another ad is on screen.
    void showRewarded(AdNetwork network, const std::string& placement = kDefaultPlacement);
    using CompletedFn = std::function<void(AdNetwork network, const std::string& placement)>;
    int subscribeRewardedCompleted(CompletedFn fn);
    void unsubscribeRewardedCompleted(int id);

    // Remembers the link and subject (the automation reads them) and hands them to onShare: the
    // window puts the link on the clipboard, as a desktop has no share sheet.
    void share(const std::string& link, const std::string& subject);
    std::function<void(const std::string& link, const std::string& subject)> onShare;
    const std::string& lastSharedLink() const { return lastLink_; }
    const std::string& lastSharedSubject() const { return lastSubject_; }

    // Test networks: readiness (both ready by default), the ad on screen and how it ends.
    void setReady(AdNetwork network, bool ready);
    std::optional<AdNetwork> adOnScreen() const { return shown_; }
    // Watched to the end: the screen clears, then the completed event reaches every subscriber
    // with the ad's network and placement (on the main thread, now). Nothing on screen: a log line.
    void finishAd();
    // Closed early: the screen clears with no event.
    void closeAd();
    // Ads of that network put on screen since the start (or the last reset).
    int requests(AdNetwork network) const { return requests_[static_cast<int>(network)]; }
    const std::string& placementOnScreen() const { return shownPlacement_; }
    // The window's ad screen listens here to show and hide its full-screen ad.
    std::function<void(std::optional<AdNetwork>)> onAdScreenChanged;
    // Back to the start state: not initialised, both ready, no subscribers, no hook.
    void reset();

private:
    bool initialized_ = false;
    bool ready_[2] = {true, true};
    int requests_[2] = {0, 0};
    std::optional<AdNetwork> shown_;
    std::string shownPlacement_;
    std::vector<std::pair<int, CompletedFn>> listeners_;
    int nextId_ = 1;
    std::string lastLink_, lastSubject_;
};

MobileServices& services();

}  // namespace eng
