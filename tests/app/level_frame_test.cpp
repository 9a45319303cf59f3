// The driving level as shipped, driven in this process: a steady frame allocates nothing on the
// heap (every allocation of the program is counted), and a drawn frame at 1280x720 at the
// default graphics level stays within the draw-call budget of a phone.
#include <gtest/gtest.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/script_runner.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/gl_window.h"
#include "engine/render/renderer.h"
#include "game/game_setup.h"
#include "game/missions/mission.h"
#include "game/missions/state_hash.h"
#include "game/missions/truck_reset.h"
#include "game/shell/save_data.h"
#include "game/traffic/traffic_car_culler.h"
#include "game/traffic/traffic_spawn_point.h"
#include "game/truck/player_car.h"
#include "tools/alloc_hook/alloc_hook.h"

LC_DEFINE_ALLOC_HOOK()

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 0.02f;

// Where allocations come from, while tracing: raw return addresses, kept in room made up front
// (the trap must not allocate), symbolized after the window.
struct Stack {
    void* frames[24];
    int depth;
};
std::vector<Stack> gTraces = [] {
    std::vector<Stack> v;
    v.reserve(4096);
    return v;
}();
void recordStack(std::size_t) {
    if (gTraces.size() == gTraces.capacity()) return;
    Stack s;
    s.depth = backtrace(s.frames, 24);
    gTraces.push_back(s);
}
void printStacks() {
    for (const Stack& s : gTraces) {
        std::fprintf(stderr, "allocation:\n");
        backtrace_symbols_fd(s.frames, s.depth, 2);
    }
}

class LevelFrame : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lc_level_frame_" + std::to_string(getpid()));
        fs::create_directories(dir / "home");
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ASSERT_TRUE(eng::prefs().open(dir / "data"));
        eng::prefs().deleteAll();
        eng::log::setSink([this](eng::log::Level level, const std::string& line) {
            ++logLines;
            if (level == eng::log::Level::Error) errors += line + "\n";
        });
        eng::registerEngineTypes();
        makeWorld();
    }
    // A new world: the same level from the same seed, on an empty saved store unless kept.
    void makeWorld(bool keepSaved = false) {
        world.reset();
        if (!keepSaved) eng::prefs().deleteAll();
        world = std::make_unique<eng::World>();
        eng::content().install(*world);
        eng::installEngineSystems(*world);
        lc::registerGame(*world);
    }
    void TearDown() override {
        world.reset();
        eng::log::setSink({});
        eng::prefs().close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The mission started and the gas held at a steady 30 km/h, as the traffic scenario drives.
    void drive(float seconds, float frameStep = kFrame) {
        ASSERT_TRUE(world->loadSceneNow("F"));
        std::ostringstream out, err;
        eng::ScriptRunner runner(*world, out, err);
        runner.setFrameStep(frameStep);
        ASSERT_EQ(runner.runText("wait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5\n"
                                 "expect time.scale == 1\nset Truck 0.TruckController.maxSpeed 30\npress gasButton\n"),
                  0)
            << err.str();
        for (int i = 0; i < static_cast<int>(seconds / frameStep); ++i) frame(frameStep);
    }
    void frame(float step = kFrame) {
        world->frame(step);
        eng::input().clearFrameAxes();
    }

    fs::path dir;
    std::string errors;
    int logLines = 0;
    std::unique_ptr<eng::World> world;
};

// Frames in which no traffic car came or went (nor in the frames just before: its body joins the
// physics at the next step) are the steady ones: the cars, the truck, its cargo, the HUD, the
// route line, the timers and the contacts all go on without a single allocation.
// LC_ALLOC_TRACE=1 prints the stack of each allocation found in a steady window.
TEST_F(LevelFrame, ASteadyFrameAllocatesNothing) {
    drive(30);  // the traffic has come by then
    ASSERT_GT(lc::TrafficSpawnPoint::activeCars(), 0);
    const lc::TruckReset* reset = world->findComponent<lc::TruckReset>();
    ASSERT_NE(reset, nullptr);
    const bool trace = std::getenv("LC_ALLOC_TRACE") != nullptr;
    int steadyWindows = 0;
    bool calmBefore = false;
    for (int window = 0; window < 60; ++window) {
        const int spawns = lc::TrafficSpawnPoint::spawnCount, despawns = lc::TrafficCarCuller::despawnCount;
        const int32_t health = lc::Mission::cMission() ? lc::Mission::cMission()->cargoHealth : 0;
        const int resets = reset->resets, lines = logLines;
        gTraces.clear();
        if (trace) lc_alloc::trap() = recordStack;
        const uint64_t before = lc_alloc::count();
        for (int i = 0; i < 10; ++i) frame();
        const uint64_t allocations = lc_alloc::count() - before;
        lc_alloc::trap() = nullptr;
        // A knock (the load takes damage: sounds, a shaken camera), the truck put back on the
        // road after it stuck, and any log line (a spawn spot found taken) are events, not
        // steady frames.
        const int32_t healthNow = lc::Mission::cMission() ? lc::Mission::cMission()->cargoHealth : 0;
        const bool calm = spawns == lc::TrafficSpawnPoint::spawnCount &&
                          despawns == lc::TrafficCarCuller::despawnCount && health == healthNow &&
                          resets == reset->resets && lines == logLines;
        const bool steady = calm && calmBefore;
        calmBefore = calm;
        if (!steady) continue;
        ++steadyWindows;
        EXPECT_EQ(allocations, 0u) << "window " << window << ": 10 frames of driving";
        if (allocations) printStacks();
    }
    EXPECT_GE(steadyWindows, 20);
    EXPECT_GT(lc::TrafficSpawnPoint::activeCars(), 0);
    EXPECT_TRUE(errors.empty()) << errors;
}

TEST_F(LevelFrame, ADrawnFrameStaysWithin150DrawCallsAtGraphicsLevel1) {
    lc::SaveData::CShadows(1);
    drive(30);  // headless until the traffic is about
    ASSERT_GT(lc::TrafficSpawnPoint::activeCars(), 0);
    auto window = eng::render::GlWindow::offscreen(1280, 720);
    ASSERT_TRUE(window) << "no OpenGL context";
    auto& renderer = world->addSystem<eng::render::Renderer>(std::move(window));
    renderer.setFrameSize(1280, 720);
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    int most = 0, shadowMost = 0;
    for (int i = 0; i < 150; ++i) {
        frame();
        most = std::max(most, renderer.stats().drawCalls);
        shadowMost = std::max(shadowMost, renderer.stats().shadowDrawCalls);
    }
    EXPECT_LE(most, 150) << "shadow pass at most " << shadowMost;
    EXPECT_GT(renderer.stats().renderersDrawn, 0);
    EXPECT_TRUE(errors.empty()) << errors;
}

// Physics steps at 50 Hz under a 60 Hz screen. Drawn, the truck and the chase camera move in
// every frame (stepped, they stand still one frame in six); and drawing the blend changes
// nothing the game works out: the same drive gives the same states with interpolation on and off.
TEST_F(LevelFrame, TheDrawnTruckMovesEveryFrameAndInterpolationChangesNoResult) {
    constexpr float kScreen = 1.0f / 60.0f;
    struct Run {
        std::vector<uint64_t> hashes;
        int steppedStill = 0, drawnStill = 0, cameraStill = 0;
    };
    auto run = [&](bool interpolation) {
        Run r;
        // The saved values as the first drive left them: the localization writes its language
        // once a process, so an emptied store would make the second drive differ.
        makeWorld(true);
        world->system<eng::PhysicsSystem>()->setInterpolation(interpolation);
        drive(2, kScreen);
        auto window = eng::render::GlWindow::offscreen(320, 180);
        if (!window) {
            ADD_FAILURE() << "no OpenGL context";
            return r;
        }
        auto& renderer = world->addSystem<eng::render::Renderer>(std::move(window));
        renderer.setFrameSize(320, 180);
        const lc::PlayerCar* car = lc::PlayerCar::playerCar();
        const eng::Camera* cam = eng::Camera::main();
        if (!renderer.ok() || !car || !cam) {
            ADD_FAILURE() << "no renderer, truck or camera";
            return r;
        }
        auto drawnAt = [&](const eng::Transform& t) {
            eng::Vec3 p;
            eng::Quat q;
            t.drawnPose(world->time().physicsSteps, world->time().stepFraction, p, q);
            return p;
        };
        eng::Vec3 stepped = car->transform().position(), drawn = drawnAt(car->transform()),
                  view = drawnAt(cam->transform());
        for (int i = 0; i < 180; ++i) {
            frame(kScreen);
            const eng::Vec3 s = car->transform().position(), d = drawnAt(car->transform()), v = drawnAt(cam->transform());
            r.steppedStill += eng::math::distance(s, stepped) < 1e-3f;
            r.drawnStill += eng::math::distance(d, drawn) < 1e-3f;
            r.cameraStill += eng::math::distance(v, view) < 1e-3f;
            stepped = s, drawn = d, view = v;
            if (i % 30 == 29) r.hashes.push_back(lc::StateHash::compute(*world));
        }
        EXPECT_GT(renderer.stats().renderersDrawn, 0);
        return r;
    };
    const Run on = run(true);
    const Run off = run(false);
    ASSERT_EQ(on.hashes.size(), 6u);
    EXPECT_NE(on.hashes.front(), on.hashes.back()) << "the truck drove";
    EXPECT_EQ(on.hashes, off.hashes);
    EXPECT_GE(off.steppedStill, 25) << "one frame in six has no physics step";
    EXPECT_EQ(on.steppedStill, off.steppedStill);
    EXPECT_EQ(off.drawnStill, off.steppedStill);
    EXPECT_EQ(on.drawnStill, 0);
    EXPECT_EQ(on.cameraStill, 0);
    EXPECT_TRUE(errors.empty()) << errors;
}

}  // namespace
