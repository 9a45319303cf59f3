// Frame time of the renderer on whatever GL the machine has (Mesa's software renderer in CI).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/inspector/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"

namespace {

// Measures whole frames of a box scene drawn into an offscreen window, with shadows and, in one of
// the two benchmarks, with the interface on top. The environment is set here before the window is
// opened: a video driver chosen outside is kept, while HOME and the runtime folder are always
// pointed at a temporary one. renderBoxes then registers the types, sets the quality, builds the
// world and draws one frame untimed before the loop. buildUi fills the canvases through widget,
// which makes the rectangle that each text or image is put on.
void useOffscreenVideo() {
    const auto dir = std::filesystem::temp_directory_path() / "lc_render_bench";
    std::filesystem::create_directories(dir);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}


eng::GameObject* widget(eng::World& world, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
    eng::GameObject* o = world.createObject("Widget", parent);
    o->addComponent<eng::RectTransform>()->anchorAt(anchor, pos, size);
    return o;
}

// The level's screens as they stand while driving: a HUD canvas (timer, money, speed, damage
// bar, icon buttons), a mission panel and a faded pause panel over it, and the truck's
// world-space panel: 4 canvases, 50 images (a third of them icons), 20 texts in English,
// Russian and Chinese.
void buildUi(eng::World& world) {
    // The ten strings are dealt out in turn over the 20 texts, so each is used twice. The last
    // two, numbers 18 and 19, fall on the truck's panel and take entries 8 and 9. The mix makes
    // the renderer draw Latin, Cyrillic and Chinese glyphs.
    const char* words[] = {"Level 12", "Уровень 12", "第12关", "Time 01:25", "Время", "时间", "Money 1250", "Деньги",
                           "金钱", "Deliver the cargo\nto the harbour"};
    // Captured by reference, so the count runs on from one canvas to the next.
    int word = 0;
    auto text = [&](eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 pos, float size) {
        auto* t = widget(world, parent, anchor, pos, {420, 70})->addComponent<eng::Text>();
        t->text = words[word++ % 10];
        t->fontSize = size;
        t->color = eng::Color(1, 1, 1);
        t->alignment = eng::TextAlignment::MiddleCenter;
    };
    // Hands back the object and not the Image, so that a caller can hang a child on it or fetch
    // the Image and change what was set here.
    auto image = [&](eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, const char* sprite,
                     float radius) {
        eng::GameObject* o = widget(world, parent, anchor, pos, size);
        auto* i = o->addComponent<eng::Image>();
        i->sprite = sprite;
        i->cornerRadius = radius;
        i->color = eng::Color(0.2f, 0.3f, 0.6f, 0.85f);
        return o;
    };
    const char* icons[] = {"arrow", "pause", "camera", "bulb", "pin", "star", "cargo", "fuel"};
    // Each canvas holds 8 buttons with an icon on each: 3 * 16 = 48 images, and the truck's panel
    // adds 2. Its 6 texts make 18, and the panel adds 2 there as well.
    for (int c = 0; c < 3; ++c) {
        eng::GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<eng::Canvas>()->sortOrder = c;
        canvas->addComponent<eng::RectTransform>();
        if (c == 2) canvas->addComponent<eng::CanvasGroup>()->alpha = 0.5f;
        for (int i = 0; i < 8; ++i) {
            // Buttons are 130 wide and 150 apart, which leaves gaps of 20. Each canvas has its own
            // row, 200 above the last, so the canvases' buttons do not cover one another.
            eng::GameObject* button = image(canvas, {0, 0}, {40.0f + 150 * static_cast<float>(i), 40.0f + 200 * static_cast<float>(c)},
                                            {130, 130}, "", 24);
            // The icon is a child of the button, anchored at its middle. Its colour replaces the
            // blue that image() gives to everything.
            image(button, {0.5f, 0.5f}, {0, 0}, {90, 90}, icons[i], 0)->getComponent<eng::Image>()->color =
                eng::Color(1, 0.9f, 0.3f);
        }
        // The font size grows with the canvas: 36, 40 and 44. A string that comes up again is
        // therefore needed at another size.
        for (int t = 0; t < 6; ++t)
            text(canvas, {1, 1}, {-250, -60.0f - 80 * static_cast<float>(t)}, 36 + 4 * static_cast<float>(c));
    }
    eng::GameObject* hud = world.createObject("TruckHud");
    hud->transform().setPosition({0, 4, -5});
    // Canvas units become world units at 1 to 100, so the 400 x 160 panel is 4 by 1.6 in the
    // world.
    hud->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    hud->addComponent<eng::Canvas>()->renderMode = eng::RenderMode::WorldSpace;
    hud->addComponent<eng::RectTransform>()->sizeDelta = {400, 160};
    image(hud, {0.5f, 0.5f}, {0, 0}, {400, 160}, "", 30);
    auto* bar = image(hud, {0.5f, 0.5f}, {0, -50}, {360, 24}, "", 12)->getComponent<eng::Image>();
    bar->fillAmount = 0.7f;
    text(hud, {0.5f, 0.5f}, {0, 20}, 48);
    text(hud, {0.5f, 0.5f}, {0, -10}, 30);
}

// 200 boxes on a 20 x 10 grid seen by a chase-like camera and a sun with shadows, with or without
// the full UI on top; a whole frame from the first draw call to the last pixel (glFinish), at
// 1280x720.
void renderBoxes(benchmark::State& state, bool withUi) {
    useOffscreenVideo();
    eng::registerCoreTypes();
    eng::registerRenderTypes();
    eng::registerUiTypes();
    // A copy, since the quality settings belong to the device and outlast this world.
    const eng::QualitySettings saved = eng::device().quality;
    eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
    // The benchmark's argument, 0 or 2, is the antialiasing setting. It is in place before the
    // window is made.
    eng::device().quality.antiAliasing = static_cast<int>(state.range(0));

    eng::World world;
    auto window = eng::render::GlWindow::offscreen(1280, 720);
    if (!window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // The renderer takes over the window; from here on it is reached through renderer.window().
    auto& renderer = world.addSystem<eng::render::Renderer>(std::move(window));
    renderer.setFrameSize(1280, 720);
    eng::GameObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 12, -30});
    cam->transform().lookAt({0, 0, 10});
    cam->addComponent<eng::Camera>()->farClip = 175;
    world.createObject("Sun")->transform().setEulerAngles({45, 30, 0});
    world.find("Sun")->addComponent<eng::Light>();
    auto* ground = world.createObject("Ground")->addComponent<eng::MeshRenderer>();
    ground->setMesh("plane");
    ground->transform().setLocalScale({300, 1, 300});
    // i % 20 is the column and i / 20 the row: box 199 stands at x = 19 * 3 - 30 = 27, z = 9 * 4 =
    // 36.
    for (int i = 0; i < 200; ++i) {
        auto* box = world.createObject("Box")->addComponent<eng::MeshRenderer>();
        // Every third box has the other mesh, 67 of the 200, so the scene cannot be drawn as one
        // run of a single mesh.
        box->setMesh(i % 3 == 0 ? "bevelled_box" : "box");
        box->transform().setPosition({static_cast<float>(i % 20) * 3 - 30, 1, static_cast<float>(i / 20) * 4});
        box->transform().setLocalScale({1.5f, 2, 1.5f});
        // Red climbs by 0.003 a box, from 0.3 to about 0.9, so no two boxes share a colour.
        box->material().color = eng::Color(0.3f + 0.003f * static_cast<float>(i), 0.5f, 0.7f);
    }
    if (withUi) buildUi(world);
    renderer.render(world);  // meshes uploaded and glyphs drawn into the atlas here, once
    renderer.finish();
    for (auto _ : state) {
        renderer.render(world);
        // GL only queues commands, so without this wait the loop would time their submission and
        // not the drawing.
        renderer.finish();
    }
    // Read once after the loop: these are the renderer's figures as it holds them then, not
    // averages over the iterations.
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["cpuMs"] = renderer.stats().renderMs;
    if (withUi) {
        const eng::render::UiRenderer::Counts& counts = renderer.ui()->counts();
        state.counters["uiDrawCalls"] = renderer.stats().uiDrawCalls;
        state.counters["images"] = counts.images;
        state.counters["texts"] = counts.texts;
    }
    // The times mean little without the GL renderer that made them, so its name goes beside the
    // result.
    state.SetLabel(renderer.window()->rendererName());
    eng::device().quality = saved;
}

void BM_Render200BoxesWithShadows(benchmark::State& state) { renderBoxes(state, false); }
// Wall time is used because drawing may happen on the GPU or on a software renderer's threads,
// which the main thread's CPU time would miss.
BENCHMARK(BM_Render200BoxesWithShadows)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene and arguments as above, so the difference between the two is the cost of the
// interface.
void BM_Render200BoxesWithShadowsAndUi(benchmark::State& state) { renderBoxes(state, true); }
BENCHMARK(BM_Render200BoxesWithShadowsAndUi)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
