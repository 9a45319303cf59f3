#pragma once
// The main menu's attract mode: after kIdleSeconds without a touch or a key while the main
// panel is in front, the autopilot drives a level as a demo (level after level); the first
// touch or key brings the menu back. The demo plays on a copy of the saved values in memory,
// so the player's progress is exactly as it was when the menu comes back, even after a kill.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/system.h"

namespace eng { class World; }

namespace lc {

class AttractMode : public eng::System {
public:
    // Real seconds of no input on the main menu before the demo starts.
    static constexpr float kIdleSeconds = 30;

    explicit AttractMode(eng::World& world);
    ~AttractMode() override;
    AttractMode(const AttractMode&) = delete;
    AttractMode& operator=(const AttractMode&) = delete;

    bool running() const { return running_; }
    // Real seconds the menu has stood idle.
    float idle() const { return idle_; }

    void onInput(eng::World& world) override;

private:
    void start();
    void stop();

    eng::World& world_;
    int keyListener_ = 0;
    bool keyed_ = false;          // a key went down since the last frame
    uint64_t presses_ = 0;        // pointer presses seen so far
    float idle_ = 0;
    bool running_ = false;
    std::filesystem::path dataDir_;  // the player's store ("" when it was in memory)
    std::vector<std::pair<std::string, int32_t>> saved_;  // its values when the demo began
};

}  // namespace lc
