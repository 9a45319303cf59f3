#pragma once
// The driving level (scene "F" from the shipped content) set going as a player would: the
// mission panel's start, the boosters' continue, the gas held. Optionally crowded with traffic:
// spawn points on every waypoint and a wider ring, so that about 40 cars drive round the camera.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/automation/script_runner.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/game_setup.h"
#include "game/missions/game_manager.h"
#include "game/traffic/traffic_spawn_point.h"

namespace bench {

constexpr float kFrame = 0.02f;  // one physics step a frame

// A scratch HOME and data folder for the whole benchmark program.
inline void scratchHome() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / ("lc_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "home");
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::prefs().open(dir / "data");
}

struct Level {
    std::unique_ptr<eng::World> world;

    // `crowded`: about 40 traffic cars; otherwise the level's own settings (0 to 9 cars).
    explicit Level(bool crowded, float driveSeconds = 30) {
        scratchHome();
        eng::log::setSink([](eng::log::Level, const std::string&) {});
        eng::registerEngineTypes();
        world = std::make_unique<eng::World>();
        world->random().setSeed(1);
        eng::content().install(*world);
        eng::installEngineSystems(*world);
        lc::registerGame(*world);
        eng::prefs().deleteAll();
        world->loadSceneNow("F");
        if (crowded)
            if (auto* gm = world->findComponent<lc::GameManager>(true)) {
                gm->cInterval = 1;
                gm->spawnDistance = 80;
                gm->despawnDistance = 100;
            }
        std::ostringstream out, err;
        eng::ScriptRunner runner(*world, out, err);
        runner.setFrameStep(kFrame);
        const int status = runner.runText("wait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5\n"
                                          "set Truck 0.TruckController.maxSpeed 30\npress gasButton\n");
        if (status != 0 || !err.str().empty()) std::fprintf(stderr, "level set-up: %s\n", err.str().c_str());
        for (int i = 0; i < int(driveSeconds / kFrame); ++i) frame();
    }
    ~Level() {
        world.reset();
        eng::log::setSink({});
    }
    void frame() {
        world->frame(kFrame);
        eng::input().clearFrameAxes();
    }
    static int cars() { return lc::TrafficSpawnPoint::activeCars(); }
};

}  // namespace bench
