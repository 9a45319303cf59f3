#include "app/windowed.h"

#include <SDL.h>

#include <chrono>
#include <memory>

#include "app/heap_trim.h"
#include "app/web.h"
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
#include "engine/services/mobile_services.h"

namespace {

// Taken while the program's statics are set up, just after the loader mapped its libraries:
// the start the first frame's line counts from.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

// One turn of the game loop: events, input, a frame of real time (drawn and shown at its end).
struct WindowedLoop {
    WindowedLoop(eng::World& w, eng::render::Renderer& r) : world(w), renderer(r), input(w), trim(w) {}

    void step() {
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
        trim.afterFrame();
        if (!shownFirst) {
            shownFirst = true;
            eng::log::info("first frame shown ",
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gProcessStart).count(),
                           " ms after start");
        }
        eng::input().clearFrameAxes();  // drag axes are per frame
        if (eng::appLifecycle().quitRequested()) running = false;
    }

    eng::World& world;
    eng::render::Renderer& renderer;
    eng::SdlInput input;
    HeapTrim trim;
    bool running = true;
    bool shownFirst = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
};

}  // namespace

// A window with a GL 3.3 core context (OpenGL ES 3.0 in the browser) that runs the game loop; the
// renderer draws each frame at the end of World::frame and shows it.
int runWindowed(eng::World& world, const AppOptions& options) {
    eng::SdlInput::applyHints();  // before video starts
    eng::render::GlWindow::Options windowOptions;
#ifdef __EMSCRIPTEN__
    windowOptions.gles = true;
    lcweb::pageSize(windowOptions.width, windowOptions.height);
#endif
    auto window = eng::render::GlWindow::open(windowOptions);
    if (!window) {
        eng::log::error("no window (run with --headless)");
        return 2;
    }
    auto& renderer = world.addSystem<eng::render::Renderer>(std::move(window));
    if (!renderer.ok()) return 2;
    eng::log::info("drawing with ", renderer.window()->rendererName());

    // Lifecycle events are handled as SDL reports them: mobile platforms give no time after.
    eng::AppLifecycle::installSdlEventFilter();
    auto loop = std::make_unique<WindowedLoop>(world, renderer);
    loop->input.openDevices();
    eng::AudioSystem* audio = world.system<eng::AudioSystem>();
    if (audio)
        if (auto mixer = eng::MixerBackend::open()) audio->setBackend(std::move(mixer));
    if (!world.system<eng::AdScreen>()) world.addSystem<eng::AdScreen>(world);
    // A desktop has no share sheet: the shared link goes to the clipboard.
    eng::services().onShare = [](const std::string& link, const std::string&) {
        if (SDL_SetClipboardText(link.c_str()) != 0) eng::log::warn("share: no clipboard (", SDL_GetError(), ")");
    };

#ifdef __EMSCRIPTEN__
    // The browser calls the loop once per display frame after main has returned; the page never
    // quits, so the loop and the world live as long as the page.
    (void)options;
    lcweb::startMainLoop(world, [l = loop.release()] { l->step(); });
    return 0;
#else
    while (loop->running) loop->step();
    if (!options.screenshot.empty()) eng::render::writeScreenshot(world, options.screenshot);
    if (audio) audio->setBackend(nullptr);  // the device closes before video goes
    SDL_SetEventFilter(nullptr, nullptr);
    renderer.shutdown();
    return 0;
#endif
}
