// The driving level as shipped (scene "F"), measured row by row:
//   - cost of one 0.02 s frame (one physics step) with the level's own traffic and with about
//     40 cars, beside bare Bullet stepping a copy of the same physics scene; under callgrind
//     (tools/bench/level_instructions.sh) the instructions of measuredStep / measuredBareStep
//     per call are the figures, stable on a loaded machine where wall time is not;
//   - heap allocations per frame while driving (the allocation hook below);
//   - draw calls per frame at 1280x720 (median and worst over a drive, and the full map open),
//     frame time on whatever GL there is (Mesa's software renderer here), resident memory;
//   - level start to its first drawn frame; worst frame over median frame over a drive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench/level_bullet.h"
#include "bench/level_scene.h"
#include "engine/physics/physics_system.h"
#include "engine/render/gl_window.h"
#include "engine/render/renderer.h"
#include "game/traffic/traffic_car_culler.h"
#include "tools/alloc_hook/alloc_hook.h"

LC_DEFINE_ALLOC_HOOK()

namespace {

using Clock = std::chrono::steady_clock;

__attribute__((noinline)) void measuredStep(bench::Level& level) { level.frame(); }
__attribute__((noinline)) void measuredBareStep(bench::BareLevel& bare) { bare.step(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Resident set in MB (the software GL driver's own share included).
double residentMb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

eng::render::Renderer* addRenderer(eng::World& world) {
    auto window = eng::render::GlWindow::offscreen(1280, 720);
    if (!window) return nullptr;
    auto& r = world.addSystem<eng::render::Renderer>(std::move(window));
    r.setFrameSize(1280, 720);
    return r.ok() ? &r : nullptr;
}

// Arg: 0 the level's own traffic, 1 about 40 cars.
void BM_LevelStep(benchmark::State& state) {
    bench::Level level(state.range(0) != 0);
    const uint64_t allocsBefore = lc_alloc::count(), stepsBefore = level.world->time().physicsSteps;
    for (auto _ : state) measuredStep(level);
    state.counters["allocsPerFrame"] = double(lc_alloc::count() - allocsBefore) / double(state.iterations());
    state.counters["stepsPerFrame"] =
        double(level.world->time().physicsSteps - stepsBefore) / double(state.iterations());
    state.counters["cars"] = bench::Level::cars();
    state.counters["bodies"] = double(level.world->system<eng::PhysicsSystem>()->bodyCount());
}
BENCHMARK(BM_LevelStep)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_LevelStepBareBullet(benchmark::State& state) {
    bench::Level level(state.range(0) != 0);
    bench::BareLevel bare(*level.world);
    for (int i = 0; i < 10; ++i) bare.step();
    for (auto _ : state) measuredBareStep(bare);
    state.counters["cars"] = double(bare.traffic.size());
    state.counters["bodies"] = double(bare.bodies.size());
}
BENCHMARK(BM_LevelStepBareBullet)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Arg: 0 the level's own traffic, 1 about 40 cars. Whole frames, drawing included.
void BM_LevelFrameDrawn(benchmark::State& state) {
    bench::Level level(state.range(0) != 0);
    eng::render::Renderer* renderer = addRenderer(*level.world);
    if (!renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (int i = 0; i < 25; ++i) level.frame();  // meshes uploaded, glyphs drawn
    std::vector<double> calls, shadowCalls, uiCalls, cameras;
    calls.reserve(state.max_iterations), shadowCalls.reserve(state.max_iterations);
    uiCalls.reserve(state.max_iterations), cameras.reserve(state.max_iterations);
    const uint64_t allocsBefore = lc_alloc::count();
    for (auto _ : state) {
        level.frame();
        renderer->finish();
        calls.push_back(renderer->stats().drawCalls);
        shadowCalls.push_back(renderer->stats().shadowDrawCalls);
        uiCalls.push_back(renderer->stats().uiDrawCalls);
        cameras.push_back(renderer->stats().cameras);
    }
    // Spawns included (a car's body joining the physics allocates); the test holds steady frames.
    state.counters["allocsPerFrame"] = double(lc_alloc::count() - allocsBefore) / double(state.iterations());
    state.counters["uiDrawCallsMax"] = *std::max_element(uiCalls.begin(), uiCalls.end());
    state.counters["camerasMax"] = *std::max_element(cameras.begin(), cameras.end());
    state.counters["drawCallsMedian"] = median(calls);
    state.counters["drawCallsMax"] = *std::max_element(calls.begin(), calls.end());
    state.counters["shadowDrawCallsMax"] = *std::max_element(shadowCalls.begin(), shadowCalls.end());
    state.counters["rssMB"] = residentMb();
    state.SetLabel(renderer->window()->rendererName());
}
BENCHMARK(BM_LevelFrameDrawn)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelFullMapDrawn(benchmark::State& state) {
    bench::Level level(false);
    eng::render::Renderer* renderer = addRenderer(*level.world);
    if (!renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::ostringstream out, err;
    eng::ScriptRunner runner(*level.world, out, err);
    runner.setFrameStep(bench::kFrame);
    runner.runText("click btnMap\nwait 1\n");
    std::vector<double> calls;
    for (auto _ : state) {
        level.frame();
        renderer->finish();
        calls.push_back(renderer->stats().drawCalls);
    }
    state.counters["drawCallsMedian"] = median(calls);
}
BENCHMARK(BM_LevelFullMapDrawn)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// From an empty world to the level's first drawn frame: scene build, GL set-up, shaders,
// meshes, glyphs. Arg 1: the renderer warms its shaders up first (as a window does after its
// first frame, during the boot scene); the counters split the time.
void BM_LevelStartToFirstFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double warmMs = 0, loadMs = 0, firstFrameMs = 0, firstRenderMs = 0;
    for (auto _ : state) {
        bench::scratchHome();
        eng::log::setSink([](eng::log::Level, const std::string&) {});
        eng::registerEngineTypes();
        eng::World world;
        eng::content().install(world);
        eng::installEngineSystems(world);
        lc::registerGame(world);
        eng::render::Renderer* renderer = addRenderer(world);
        if (!renderer) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        const auto t0 = Clock::now();
        if (state.range(0)) renderer->warmUp();
        const auto t1 = Clock::now();
        world.loadSceneNow("F");
        const auto t2 = Clock::now();
        world.frame(bench::kFrame);
        renderer->finish();
        const auto t3 = Clock::now();
        warmMs += ms(t0, t1), loadMs += ms(t1, t2), firstFrameMs += ms(t2, t3);
        firstRenderMs += renderer->stats().renderMs;
        eng::log::setSink({});
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["warmUpMs"] = warmMs / n;
    state.counters["loadMs"] = loadMs / n;
    state.counters["firstFrameMs"] = firstFrameMs / n;
    state.counters["firstRenderMs"] = firstRenderMs / n;
}
BENCHMARK(BM_LevelStartToFirstFrame)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Worst frame over the median over 30 s of driving, drawn, while the level's traffic starts to
// spawn (from about 10 s in). Wall time on a shared machine takes in other programs' bursts, so
// the thread's own CPU time is given beside it, and the worst frames with a spawn or a
// despawn apart from the others (which tells a spawn's cost from the machine's noise).
void BM_LevelWorstFrame(benchmark::State& state) {
    const auto threadMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    for (auto _ : state) {
        bench::Level level(state.range(0) != 0, 8);
        eng::render::Renderer* renderer = addRenderer(*level.world);
        if (!renderer) {
            state.SkipWithError("no OpenGL context");
            return;
        }
        for (int i = 0; i < 25; ++i) level.frame();
        const int spawnsBefore = lc::TrafficSpawnPoint::spawnCount;
        std::vector<double> ms, cpu;
        std::vector<bool> event;
        for (int i = 0; i < 1500; ++i) {
            const int spawns = lc::TrafficSpawnPoint::spawnCount, despawns = lc::TrafficCarCuller::despawnCount;
            const auto t0 = Clock::now();
            const double c0 = threadMs();
            level.frame();
            renderer->finish();
            cpu.push_back(threadMs() - c0);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            event.push_back(spawns != lc::TrafficSpawnPoint::spawnCount ||
                            despawns != lc::TrafficCarCuller::despawnCount);
        }
        const double med = median(ms), cpuMed = median(cpu);
        double worstEvent = 0, worstOther = 0, cpuWorstEvent = 0, cpuWorstOther = 0;
        for (size_t i = 0; i < ms.size(); ++i) {
            (event[i] ? worstEvent : worstOther) = std::max(event[i] ? worstEvent : worstOther, ms[i]);
            (event[i] ? cpuWorstEvent : cpuWorstOther) = std::max(event[i] ? cpuWorstEvent : cpuWorstOther, cpu[i]);
        }
        state.counters["worstOverMedian"] = *std::max_element(ms.begin(), ms.end()) / med;
        state.counters["spawnFrameOverMedian"] = worstEvent / med;
        state.counters["otherFrameOverMedian"] = worstOther / med;
        state.counters["cpuWorstOverMedian"] = *std::max_element(cpu.begin(), cpu.end()) / cpuMed;
        state.counters["cpuSpawnFrameOverMedian"] = cpuWorstEvent / cpuMed;
        state.counters["cpuOtherFrameOverMedian"] = cpuWorstOther / cpuMed;
        state.counters["medianMs"] = med;
        state.counters["cpuMedianMs"] = cpuMed;
        state.counters["spawns"] = lc::TrafficSpawnPoint::spawnCount - spawnsBefore;
    }
}
BENCHMARK(BM_LevelWorstFrame)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
