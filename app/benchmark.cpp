// --benchmark: one fixed autopilot delivery of a fixed level with the traffic on, drawn (in a
// window, or offscreen when headless), with fixed frame steps so every run does the same work,
// at the graphics level given or, as on a fresh install, the one the game chooses here.
// Prints one JSON line of what it cost and returns 0 when the run completed.
#include "app/benchmark.h"

#include <sys/resource.h>

#include <cstdlib>  // defines __GLIBC__ there
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/heap_trim.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics_system.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_window.h"
#include "engine/render/renderer.h"
#include "game/base/scene_names.h"
#include "game/menus/settings_menu.h"
#include "game/missions/autopilot_run.h"
#include "game/shell/save_data.h"

namespace {

constexpr int kLevel = 0;  // a short delivery across two junctions, past the traffic circuits

// Resident memory now, in MB, by where it lives (0 where /proc has no say): the GL driver's own
// libraries (Mesa's software renderer maps tens of MB of code and data), other files mapped
// (the game's and the system's code, shared memory with the display) and anonymous memory (the
// C library's heap, the driver's buffers among it, and thread stacks).
struct Resident {
    double total = 0, glDriver = 0, files = 0, anonymous = 0;
};
Resident residentMb() {
    Resident r;
    std::ifstream maps("/proc/self/smaps");
    bool driver = false, file = false;
    for (std::string line; std::getline(maps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            // A mapping's header: "start-end perms offset dev inode [path]".
            driver = line.find("dri") != std::string::npos || line.find("gallium") != std::string::npos ||
                     line.find("LLVM") != std::string::npos || line.find("libGL") != std::string::npos ||
                     line.find("glapi") != std::string::npos || line.find("libEGL") != std::string::npos;
            file = line.find(" /") != std::string::npos;
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        const double mb = std::strtod(line.c_str() + 4, nullptr) / 1024;
        r.total += mb;
        if (driver)
            r.glDriver += mb;
        else if (file)
            r.files += mb;
        else
            r.anonymous += mb;
    }
    return r;
}

// The C library's heap: handed out (ours and the GL driver's own allocations alike) and free but
// still held, in MB; 0 where the C library has no say.
void heapMb(double& inUse, double& free) {
    inUse = free = 0;
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    inUse = static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
    free = static_cast<double>(m.fordblks) / (1024.0 * 1024.0);
#endif
}

// The graphics level the drive is drawn at, set as the game sets it: the main menu applies the
// saved level when it starts. Without one given, as on a fresh install: the menu's frame-rate
// meter runs at the real frame time for `menuSeconds` (a player reading the menu), then
// the first Play chooses the level from it. Returns the level; `menuFps` the rate measured.
int32_t setGraphics(eng::World& world, int asked, float menuSeconds, float& menuFps) {
    menuFps = 0;
    const bool automatic = asked == AppOptions::kAutoGraphics;
    if (!automatic) {
        lc::SaveData::CShadows(asked);
        lc::SaveData::autoGraphics(true);
    }
    if (!world.loadSceneNow(lc::scenes::kMainMenu)) return lc::SaveData::CShadows();
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    float dt = 1.0f / 60;
    for (int i = 0;; ++i) {
        world.frame(dt);
        const auto now = std::chrono::steady_clock::now();
        dt = std::max(std::chrono::duration<float>(now - last).count(), 1e-4f);
        last = now;
        if (!automatic || (i >= 10 && std::chrono::duration<float>(now - start).count() >= menuSeconds)) break;
    }
    if (auto* settings = world.findComponent<lc::SettingsMenu>(true)) {
        if (automatic) menuFps = settings->aFps;
        settings->AutoGraphics();
    }
    return lc::SaveData::CShadows();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int runBenchmark(eng::World& world, const AppOptions& o) {
    // The player's saved progress stays as it is: the run uses a scratch store.
    eng::prefs().openInMemory();
    eng::prefs().deleteAll();
    auto window = o.headless ? eng::render::GlWindow::offscreen(1280, 720) : eng::render::GlWindow::open({});
    eng::render::Renderer* renderer = nullptr;
    if (window) renderer = &world.addSystem<eng::render::Renderer>(std::move(window));
    if (renderer && !renderer->ok()) renderer = nullptr;
    if (!renderer) std::cerr << "loosecargo: no GL context; the benchmark runs without drawing\n";
    const auto* physics = world.system<eng::PhysicsSystem>();
    float menuFps = 0;
    const int32_t graphics = setGraphics(world, o.graphics, 3.0f, menuFps);

    HeapTrim trim(world);
    std::vector<double> frameMs;
    double drawCalls = 0, physicsMs = 0;
    int physicsFrames = 0;
    auto last = std::chrono::steady_clock::now();
    const lc::AutopilotResult r = lc::driveLevel(world, kLevel, 1.0f / 60, o.framesGiven ? o.frames / 60.0 : 600, [&] {
        const auto now = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        trim.afterFrame();
        if (renderer) drawCalls += renderer->stats().drawCalls;
        if (physics && physics->lastStepMs() > 0) {
            physicsMs += physics->lastStepMs();
            ++physicsFrames;
        }
    });
    double mean = 0;
    for (double f : frameMs) mean += f;
    mean = frameMs.empty() ? 0 : mean / static_cast<double>(frameMs.size());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const Resident resident = residentMb();
    double heapInUse = 0, heapFree = 0;
    heapMb(heapInUse, heapFree);
    const eng::Json line = {
        {"benchmark", "autopilot delivery"},
        {"level", kLevel},
        {"graphics", graphics},
        {"graphicsChosen", o.graphics == AppOptions::kAutoGraphics},
        {"menuFps", menuFps},
        {"delivered", r.delivered},
        {"frames", frameMs.size()},
        {"gameSeconds", r.timeUsed},
        {"frameMs", {{"mean", mean},
                     {"median", percentile(frameMs, 0.5)},
                     {"p95", percentile(frameMs, 0.95)},
                     {"p99", percentile(frameMs, 0.99)},
                     {"worst", percentile(frameMs, 1.0)}}},
        {"drawCalls", frameMs.empty() ? 0.0 : drawCalls / static_cast<double>(frameMs.size())},
        {"physicsStepMs", physicsFrames ? physicsMs / physicsFrames : 0.0},
        {"peakMemoryMB", static_cast<double>(usage.ru_maxrss) / 1024.0},
        {"residentMB", resident.total},
        {"glDriverResidentMB", resident.glDriver},
        // The figure to keep small: what the process holds beyond the GL driver's own libraries.
        {"ownResidentMB", resident.total - resident.glDriver},
        {"ownResidentByKindMB", {{"anonymous", resident.anonymous}, {"files", resident.files}}},
        {"heapMB", {{"inUse", heapInUse}, {"free", heapFree}}},
        {"drawn", renderer != nullptr}};
    std::cout << line.dump() << std::endl;
    if (renderer) renderer->shutdown();
    return r.frames > 0 ? 0 : 1;
}
