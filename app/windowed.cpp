#include "app/windowed.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gl_window.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"

// A window with a GL 3.3 core context that runs the game loop; the renderer draws each frame
// at the end of World::frame and shows it.
int runWindowed(eng::World& world, const AppOptions& options) {
    auto window = eng::render::GlWindow::open({});
    if (!window) {
        eng::log::error("no window (run with --headless)");
        return 2;
    }
    auto& renderer = world.addSystem<eng::render::Renderer>(std::move(window));
    if (!renderer.ok()) return 2;
    eng::log::info("drawing with ", renderer.window()->rendererName());

    bool running = true;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                renderer.window()->toggleFullscreen();
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        world.frame(static_cast<float>(static_cast<double>(now - last) / freq));
        last = now;
    }
    if (!options.screenshot.empty()) eng::render::writeScreenshot(world, options.screenshot);
    renderer.shutdown();
    return 0;
}
