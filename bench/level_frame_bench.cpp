// The driving level as a player sees it, drawn offscreen on the machine's GL (Mesa's software
// renderer in CI): the time to its first drawn frame, and whole frames (input, physics, game,
// drawing, glFinish) while the truck drives, at a laptop's 1280x720 and a phone's 2400x1080.
// The main menu's frames too, for the frame rate its automatic graphics choice measures.
// The browser build's figures come from bench/web_frames.mjs on the same scene.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "engine/automation/script_runner.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_window.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "game/game_setup.h"

namespace {

struct Level {
    std::unique_ptr<eng::World> world;
    eng::render::Renderer* renderer = nullptr;
};

// Engine and game as the executable sets them up, a window of the size, the scene (the level
// unless told) loaded and its first frame drawn; null when there is no GL.
Level openLevel(int width, int height, const char* scene = "F") {
    const auto dir = std::filesystem::temp_directory_path() / "lc_level_bench";
    std::filesystem::create_directories(dir);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    eng::registerEngineTypes();
    eng::prefs().openInMemory();
    Level level;
    level.world = std::make_unique<eng::World>();
    eng::World& world = *level.world;
    eng::content().install(world);
    eng::installEngineSystems(world);
    lc::registerGame(world);
    auto window = eng::render::GlWindow::offscreen(width, height);
    if (!window) return {};
    level.renderer = &world.addSystem<eng::render::Renderer>(std::move(window));
    level.renderer->setFrameSize(width, height);
    if (auto* events = world.system<eng::EventSystem>())
        events->setScreenSize({static_cast<float>(width), static_cast<float>(height)});
    world.loadSceneNow(scene);
    world.frame(1.0f / 60);
    level.renderer->finish();
    return level;
}

void BM_LevelFirstFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        Level level = openLevel(width, height);
        if (!level.renderer) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        state.PauseTiming();
        level.world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelFirstFrame)->Args({1280, 720})->Args({2400, 1080})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelFrameDriving(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Level level = openLevel(width, height);
    if (!level.renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::ostringstream out, err;
    eng::ScriptRunner runner(*level.world, out, err);
    // Started through its own buttons, then driving with the gas held.
    if (runner.runText("wait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5\npress gasButton\nwait 2") != 0) {
        state.SkipWithError(("the level did not start: " + err.str()).c_str());
        return;
    }
    for (auto _ : state) {
        level.world->frame(1.0f / 60);
        level.renderer->finish();
    }
    state.counters["drawCalls"] = level.renderer->stats().drawCalls;
    state.SetLabel(level.renderer->window()->rendererName());
}
BENCHMARK(BM_LevelFrameDriving)->Args({1280, 720})->Args({2400, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

// The main menu over its backdrop (the truck turning on its turntable in the yard), whole frames.
void BM_MenuFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Level menu = openLevel(width, height, "C");
    if (!menu.renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        menu.world->frame(1.0f / 60);
        menu.renderer->finish();
    }
    state.counters["drawCalls"] = menu.renderer->stats().drawCalls;
    state.SetLabel(menu.renderer->window()->rendererName());
}
BENCHMARK(BM_MenuFrame)->Args({1280, 720})->Args({2400, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
