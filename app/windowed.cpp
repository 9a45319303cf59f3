#include "app/windowed.h"

#include <SDL.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/render/gl_window.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/services/ad_screen.h"
#include "engine/services/app_lifecycle.h"

// A window with a GL 3.3 core context that runs the game loop; the renderer draws each frame
// at the end of World::frame and shows it.
int runWindowed(eng::World& world, const AppOptions& options) {
    eng::SdlInput::applyHints();  // before video starts
    auto window = eng::render::GlWindow::open({});
    if (!window) {
        eng::log::error("no window (run with --headless)");
        return 2;
    }
    auto& renderer = world.addSystem<eng::render::Renderer>(std::move(window));
    if (!renderer.ok()) return 2;
    eng::log::info("drawing with ", renderer.window()->rendererName());

    // Lifecycle events are handled as SDL reports them: mobile platforms give no time after.
    eng::AppLifecycle::installSdlEventFilter();
    eng::SdlInput input(world);
    input.openDevices();
    eng::AudioSystem* audio = world.system<eng::AudioSystem>();
    if (audio)
        if (auto mixer = eng::MixerBackend::open()) audio->setBackend(std::move(mixer));
    if (!world.system<eng::AdScreen>()) world.addSystem<eng::AdScreen>(world);

    bool running = true;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            input.handle(e);
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                renderer.window()->toggleFullscreen();
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat)
                renderer.setDebugOverlay(!renderer.debugOverlay());
        }
        input.syncWindow(renderer.window()->sdlWindow());
        input.update();
        const Uint64 now = SDL_GetPerformanceCounter();
        world.frame(static_cast<float>(static_cast<double>(now - last) / freq));
        last = now;
        eng::input().clearFrameAxes();  // drag axes are per frame
    }
    if (!options.screenshot.empty()) eng::render::writeScreenshot(world, options.screenshot);
    if (audio) audio->setBackend(nullptr);  // the device closes before video goes
    SDL_SetEventFilter(nullptr, nullptr);
    renderer.shutdown();
    return 0;
}
