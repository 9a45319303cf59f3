#pragma once
// The game world of the other game tests, with the shell's class-wide state back at the start of
// a run, every log line captured, and the device's language and the ad networks reset after.
#include <string>
#include <utility>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/input/device.h"
#include "engine/services/mobile_services.h"
#include "game/shell/ad_manager.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/scene_loader.h"
#include "../missions/game_fixture.h"

namespace lc::testing {

class ShellTest : public GameTest {
protected:
    ShellTest() {
        resetShell();
        eng::log::setSink([this](eng::log::Level level, const std::string& line) {
            lines.emplace_back(level, line);
            if (level == eng::log::Level::Error) errors.push_back(line);
        });
    }
    ~ShellTest() override {
        resetShell();
        eng::device().reset();
        eng::content().setRoot(eng::ContentLibrary::defaultRoot());
    }

    static void resetShell() {
        GameLocalization::reset();
        ClickSoundPlayer::reset();
        AdManager::reset();
        eng::services().reset();
        SceneLoader::loadingObject.reset();
        SceneLoader::s.clear();
    }

    // The game's content folder serves the templates ("CanvasLoading", "ClickSound", ...).
    void useGameContent() { eng::content().install(world); }

    // Log lines of a level that mention `part`.
    std::vector<std::string> logged(eng::log::Level level, const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& [l, line] : lines)
            if (l == level && line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }

    std::vector<std::pair<eng::log::Level, std::string>> lines;
};

}  // namespace lc::testing
