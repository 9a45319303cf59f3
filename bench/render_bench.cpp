// Frame time of the renderer on whatever GL the machine has (Mesa's software renderer in CI).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"

namespace {

void useOffscreenVideo() {
    const auto dir = std::filesystem::temp_directory_path() / "lc_render_bench";
    std::filesystem::create_directories(dir);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

// 200 boxes on a 20 x 10 grid seen by a chase-like camera, a sun with shadows; a whole frame
// from the first draw call to the last pixel (glFinish), at 1280x720.
void BM_Render200BoxesWithShadows(benchmark::State& state) {
    useOffscreenVideo();
    eng::registerCoreTypes();
    eng::registerRenderTypes();
    const eng::QualitySettings saved = eng::device().quality;
    eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
    eng::device().quality.antiAliasing = static_cast<int>(state.range(0));

    eng::World world;
    auto window = eng::render::GlWindow::offscreen(1280, 720);
    if (!window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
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
    for (int i = 0; i < 200; ++i) {
        auto* box = world.createObject("Box")->addComponent<eng::MeshRenderer>();
        box->setMesh(i % 3 == 0 ? "bevelled_box" : "box");
        box->transform().setPosition({static_cast<float>(i % 20) * 3 - 30, 1, static_cast<float>(i / 20) * 4});
        box->transform().setLocalScale({1.5f, 2, 1.5f});
        box->material().color = eng::Color(0.3f + 0.003f * static_cast<float>(i), 0.5f, 0.7f);
    }
    renderer.render(world);
    renderer.finish();
    for (auto _ : state) {
        renderer.render(world);
        renderer.finish();
    }
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["cpuMs"] = renderer.stats().renderMs;
    state.SetLabel(renderer.window()->rendererName());
    eng::device().quality = saved;
}
BENCHMARK(BM_Render200BoxesWithShadows)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
