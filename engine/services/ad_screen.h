#pragma once
// The full-screen rewarded ad of the test ad networks, built from ordinary UI objects (so it is
// drawn and hit-tested like any canvas): the network's name, a countdown of kSeconds on real
// time (the game stands still while an ad shows), then a close button. Closing after the end
// counts as watched (services().finishAd(): the completed event); the small skip button before
// the end, or the app going to the background, closes it early and grants nothing. The canvas
// sits above every other (kSortOrder) and survives scene loads while it is open.
//
// It takes MobileServices::onAdScreenChanged: the windowed app adds one; headless runs end ads
// with the automation's `ads finish` / `ads close` instead.
#include <optional>

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/services/mobile_services.h"

namespace eng {

class GameObject;
class Text;
class World;

class AdScreen : public System {
public:
    static constexpr float kSeconds = 5;
    static constexpr int kSortOrder = 30000;

    explicit AdScreen(World& world);
    ~AdScreen() override;
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    bool isOpen() const { return root_.get() != nullptr; }
    GameObject* root() const { return root_.get(); }
    // Real seconds left of the countdown (0 once the ad may be closed).
    float remaining() const { return remaining_; }
    bool canClose() const { return isOpen() && remaining_ <= 0; }

    // The close button: watched to the end (only once the countdown is over).
    void close();
    // The skip button: closed early, no reward.
    void skip();

    void onTimers(World& world) override;

private:
    void show(AdNetwork network);
    void hide();
    void refresh();

    World& world_;
    Ref<GameObject> root_;
    Ref<Text> countdown_;
    Ref<GameObject> closeButton_, skipButton_;
    float remaining_ = 0;
    uint64_t shownFrame_ = 0;
    int backgroundSub_ = 0;
};

}  // namespace eng
