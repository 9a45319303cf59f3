/*
 * Watches for input on each onInput call and switches between the idle menu and the demo. Key
 * events and the pointer press counter merge into one flag that resets the idle clock or ends the
 * demo. start and stop are a pair: the first swaps the preferences for a copy in memory and
 * engages the autopilot, the second undoes both and loads the menu.
 */
#include "game/menus/attract_mode.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "game/base/scene_names.h"
#include "game/menus/main_menu.h"
#include "game/shell/scene_loader.h"
#include "game/truck/autopilot.h"

namespace lc {

AttractMode::AttractMode(eng::World& world) : world_(world) {
    keyListener_ = eng::input().subscribeKey([this](const std::string&, bool down) { keyed_ = keyed_ || down; });
}

AttractMode::~AttractMode() {
    eng::input().unsubscribeKey(keyListener_);
    if (running_) {
        Autopilot::engaged = false;
        Autopilot::continueLevels = false;
    }
}

void AttractMode::onInput(eng::World& w) {
    auto* events = w.system<eng::EventSystem>();
    const uint64_t presses = events ? events->pointerPresses() : 0;
    const bool input = keyed_ || presses != presses_;
    // Cleared before the early returns, so one key press counts for a single call.
    keyed_ = false;
    presses_ = presses;
    if (running_) {
        if (input) stop();
        return;
    }
    MainMenu* menu = w.sceneName() == scenes::kMainMenu ? w.findComponent<MainMenu>() : nullptr;
    if (!menu || !menu->mainInFront() || input || Autopilot::engaged) {
        idle_ = 0;
        return;
    }
    idle_ += w.time().realDelta;
    if (idle_ >= kIdleSeconds) start();
}

void AttractMode::start() {
    // Reset before the check below, so a refused start waits another full 30 seconds instead of
    // retrying every frame.
    idle_ = 0;
    eng::Prefs& p = eng::prefs();
    // Values still waiting for an unwritable folder live only in this store: it must stay open.
    if (!p.isOpen() || p.waitingWrites() > 0) return;
    // Copied before close, as the store is emptied of its role here; stop needs these values when
    // there is no folder to reopen.
    saved_ = p.all();
    dataDir_ = p.inMemory() ? std::filesystem::path() : p.file().parent_path();
    p.close();
    p.openInMemory();
    {
        eng::Prefs::Group group;
        for (const auto& [key, value] : saved_) p.setInt(key, value);
    }
    running_ = true;
    Autopilot::engaged = true;
    Autopilot::continueLevels = true;
    eng::log::info("attract mode: the autopilot drives until a touch or a key");
    SceneLoader::LoadLevel(scenes::kLevel);
}

void AttractMode::stop() {
    running_ = false;
    Autopilot::engaged = false;
    Autopilot::continueLevels = false;
    eng::Prefs& p = eng::prefs();
    p.close();
    if (!dataDir_.empty()) {
        p.open(dataDir_);
    } else {
        p.openInMemory();
        eng::Prefs::Group group;
        for (const auto& [key, value] : saved_) p.setInt(key, value);
    }
    saved_.clear();
    SceneLoader::LoadLevel(scenes::kMainMenu);
}

}  // namespace lc
