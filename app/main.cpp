// The game executable: windowed by default, or headless (no window, audio device or GPU) for
// scenarios, automation and benchmarks.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/benchmark.h"
#include "app/windowed.h"
#include "engine/render/screenshot.h"
#include "engine/automation/script_runner.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/input/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/services/device_clock.h"
#include "engine/services/mobile_services.h"
#include "game/base/scene_names.h"
#include "game/game_setup.h"
#include "game/missions/replay_system.h"
#include "game/shell/save_data.h"
#include "game/truck/autopilot.h"
#include "game/missions/autopilot_run.h"

namespace {

// Turns the command line into an AppOptions, sets up one world from it and hands that world to a
// single kind of run: benchmark, headless or windowed. main parses first and lets nothing touch
// the engine until the options are sound; runGame then prepares content, preferences, clock and
// world in that order before it picks the run. The world and the global services carry all state
// between these steps. The run's return value becomes the process's exit status, and setup
// problems give 2.
const char* const kUsage =
    "usage: loosecargo [options]\n"
    "  --headless          run without window, audio device or GPU\n"
    "  --script FILE       run a scenario (implies --headless; - reads standard input)\n"
    "  --data-dir DIR      where the saved progress lives\n"
    "  --scene NAME        start in this scene instead of the boot scene\n"
    "  --seed N            seed of the random generator (default 1)\n"
    "  --content DIR       content folder (scenes, templates, data)\n"
    "  --frame SECONDS     headless frame step (default 1/60)\n"
    "  --frames N          headless frames to run without a script (default 600)\n"
    "  --screenshot FILE   PNG of the last frame\n"
    "  --ads WHICH         test ad networks with an ad ready: both (default), primary,\n"
    "                      secondary or none\n"
    "  --autopilot         the autopilot drives: windowed level after level; headless one\n"
    "                      delivery of the current level, printing its result as JSON\n"
    "  --level N           start at level N (saved as the current level)\n"
    "  --truck N           drive truck N, 0 to 4 (saved as the chosen truck)\n"
    "  --benchmark         a fixed autopilot delivery with traffic; prints one JSON line of\n"
    "                      frame times, draw calls, physics cost and peak memory\n"
    "  --graphics N        the benchmark's graphics level: 1 high, 0 medium, -1 low (default:\n"
    "                      chosen from the main menu's frame rate, as on a fresh install)\n"
    "  --replay FILE       play a recorded drive back and print its end-state hash\n"
    "  --help              this text\n";

// Reads the options; returns "" or the problem.
std::string parseOptions(int argc, char** argv, AppOptions& o, bool& help) {
    // Options apply in the order given, so a repeated one overrides its earlier value. The first
    // problem ends the parse with `o` partly filled, which is harmless because main then never
    // uses it.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves `i` onto it, so the loop doesn't read it
        // again as an option. The next argument is taken whatever it looks like: `--scene --help`
        // asks for a scene named "--help". Returns "" on success, like parseOptions itself.
        auto value = [&](std::string& out) -> std::string {
            if (i + 1 >= argc) return "option " + a + " needs a value";
            out = argv[++i];
            return "";
        };
        std::string v, err;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a later bad option is still found.
            help = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--benchmark") {
            o.benchmark = true;
        } else if (a == "--graphics") {
            if (!(err = value(v)).empty()) return err;
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.graphics);
            // from_chars reports no digits or an overflow through `ec` and stops at the first
            // character it can't use. The `ptr` test is what rejects a tail: "1x" parses as 1 but
            // stops one short of the end.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || o.graphics < -1 || o.graphics > 1)
                return "--graphics needs 1, 0 or -1, not '" + v + "'";
        } else if (a == "--replay") {
            if (!(err = value(o.replay)).empty()) return err;
            if (o.replay.empty()) return "--replay needs a file name";
        } else if (a == "--level") {
            if (!(err = value(v)).empty()) return err;
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.level);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || o.level < 0)
                return "--level needs a whole number >= 0, not '" + v + "'";
        } else if (a == "--truck") {
            if (!(err = value(v)).empty()) return err;
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.truck);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || o.truck < 0 || o.truck > 4)
                return "--truck needs a truck number from 0 to 4, not '" + v + "'";
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!(err = value(o.script)).empty()) return err;
            if (o.script.empty()) return "--script needs a file name (or -)";
            std::error_code ec;
            // A folder can open as a stream on some systems and then read as an empty script, so
            // it is turned away here. A missing file passes, since is_directory is false for it,
            // and is reported when runHeadless opens it. The error code overload keeps a failed
            // lookup from throwing.
            if (o.script != "-" && std::filesystem::is_directory(o.script, ec))
                return "--script needs a file, and '" + o.script + "' is a folder";
        } else if (a == "--data-dir") {
            if (!(err = value(o.dataDir)).empty()) return err;
        } else if (a == "--scene") {
            if (!(err = value(o.scene)).empty()) return err;
        } else if (a == "--content") {
            if (!(err = value(o.contentDir)).empty()) return err;
        } else if (a == "--screenshot") {
            if (!(err = value(o.screenshot)).empty()) return err;
        } else if (a == "--ads") {
            if (!(err = value(v)).empty()) return err;
            if (v != "both" && v != "primary" && v != "secondary" && v != "none")
                return "--ads needs both, primary, secondary or none, not '" + v + "'";
            // Index 0 is the primary network and 1 the secondary, as runGame reads them. "primary"
            // gives true and false; "none" matches neither test and clears both.
            o.adReady[0] = v == "both" || v == "primary";
            o.adReady[1] = v == "both" || v == "secondary";
        } else if (a == "--seed") {
            if (!(err = value(v)).empty()) return err;
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return "--seed needs a whole number >= 0, not '" + v + "'";
        } else if (a == "--frame") {
            if (!(err = value(v)).empty()) return err;
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // The range test is written as a negated "inside" because strtod accepts "nan", and
            // every comparison with NaN is false: asking whether `s` is below or above the limits
            // would let it through. `*end` catches a tail, as in "0.02s".
            if (v.empty() || *end != '\0' || !(s >= eng::ScriptRunner::kMinFrameStep && s <= eng::ScriptRunner::kMaxFrameStep))
                return "--frame needs a number of seconds from 0.0001 to 1, not '" + v + "'";
            o.frameStep = static_cast<float>(s);
        } else if (a == "--frames") {
            if (!(err = value(v)).empty()) return err;
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.frames);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || o.frames < 0)
                return "--frames needs a whole number >= 0, not '" + v + "'";
            // Lets the benchmark tell a given count from the default: with `--frames 1200` it
            // passes the drive 1200 / 60 = 20 seconds, without the option 600.
            o.framesGiven = true;
        } else {
            return "unknown option '" + a + "'";
        }
    }
    return "";
}

// The scene to start in: the one asked for, else the boot scene if there is one ("" for none).
bool startScene(eng::World& world, const AppOptions& o, bool bootByDefault) {
    // Returns false only for a named scene that doesn't exist. With no name and no default wanted,
    // or none of the default scenes present, nothing is loaded and the result is still true.
    if (!o.scene.empty()) {
        if (!world.hasScene(o.scene)) {
            std::cerr << "loosecargo: no scene '" << o.scene << "'\n";
            return false;
        }
        world.loadSceneNow(o.scene);
    } else if (bootByDefault && world.hasScene(lc::scenes::kBoot)) {
        world.loadSceneNow(lc::scenes::kBoot);
    } else if (bootByDefault && world.hasScene(lc::scenes::kLevel)) {
        // A content folder without the menus opens straight into the driving level.
        world.loadSceneNow(lc::scenes::kLevel);
    }
    return true;
}

// The modes are tried in order: replay, autopilot delivery, plain frames, script. A script given
// together with --autopilot runs as a script, with the autopilot already engaged by runGame.
int runHeadless(eng::World& world, const AppOptions& o) {
    if (!o.replay.empty()) return lc::ReplaySystem::play(world, o.replay, std::cout, std::cerr);
    if (o.autopilot && o.script.empty()) {
        const lc::AutopilotResult r =
            lc::driveLevel(world, o.level >= 0 ? o.level : lc::SaveData::CLevel(), o.frameStep);
        std::cout << r.json() << std::endl;
        if (!o.screenshot.empty()) eng::render::writeScreenshot(world, o.screenshot);
        // An undelivered load exits with 1, so a calling script can tell it from the setup errors'
        // 2.
        return r.delivered ? 0 : 1;
    }
    if (o.script.empty()) {
        if (!startScene(world, o, true)) return 2;
        // Input axes are cleared after each frame, as in the windowed loop, so that one frame's
        // drag doesn't carry into the next. With `--frames 0` the scene is loaded but never
        // stepped.
        for (int i = 0; i < o.frames; ++i) {
            world.frame(o.frameStep);
            eng::input().clearFrameAxes();
        }
        if (!o.screenshot.empty()) eng::render::writeScreenshot(world, o.screenshot);
        return 0;
    }
    // A scenario starts from nothing (its `boot` or `load` picks the scene) unless --scene says.
    if (!startScene(world, o, false)) return 2;
    eng::ScriptRunner runner(world, std::cout, std::cerr);
    runner.setFrameStep(o.frameStep);
    int status = 0;
    if (o.script == "-") {
        status = runner.run(std::cin);
    } else {
        std::ifstream in(o.script);
        if (!in) {
            std::cerr << "loosecargo: cannot read the script '" << o.script << "'\n";
            return 2;
        }
        status = runner.run(in);
    }
    // Written whatever the script's status, so a failed scenario still leaves its picture.
    if (!o.screenshot.empty()) eng::render::writeScreenshot(world, o.screenshot);
    return status;
}

int runGame(const AppOptions& o) {
    eng::registerEngineTypes();
    if (!o.contentDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(o.contentDir, ec)) {
            std::cerr << "loosecargo: no content folder '" << o.contentDir << "'\n";
            return 2;
        }
        // Must come before the content is installed into the world below. Without --content the
        // library keeps its own root.
        eng::content().setRoot(o.contentDir);
    }
    // Opened before the SaveData writes below, so that --level and --truck go to the chosen
    // folder's store.
    eng::prefs().open(o.dataDir.empty() ? eng::defaultDataDir() : std::filesystem::path(o.dataDir));
    eng::device().systemLanguage = eng::Device::languageFromLocale();  // the browser's language there
#ifdef __EMSCRIPTEN__
    eng::device().platform = "WebGLPlayer";
#endif
    eng::services().setReady(eng::AdNetwork::Primary, o.adReady[0]);
    eng::services().setReady(eng::AdNetwork::Secondary, o.adReady[1]);
    // A headless run repeats exactly whatever day it runs on; scenarios move it with `device date`.
    if (o.headless || o.benchmark) eng::deviceClock().setToday(eng::DeviceClock::dayFromCivil(2026, 1, 1));

#ifdef __EMSCRIPTEN__
    // In the browser the frame callback runs the game after main has returned: the world stays.
    eng::World& world = *new eng::World;
#else
    // Lives until runGame returns. That is long enough here, as the runs below keep their
    // references only while they are running.
    eng::World world;
#endif
    // Seeded before the systems, the game and the first scene are set up, so nothing they draw
    // comes from an unseeded generator.
    world.random().setSeed(o.seed);
    eng::content().install(world);
    eng::installEngineSystems(world);
    lc::registerGame(world);
    // The parser refuses negative numbers, so a negative level or truck means the option wasn't
    // given and the saved choice stays.
    if (o.level >= 0) lc::SaveData::CLevel(o.level);
    if (o.truck >= 0) lc::SaveData::PlayerCCar(o.truck);
    if (o.autopilot) {
        lc::Autopilot::engaged = true;
        // A headless run ends after one delivery; in a window the drive goes on to the next level.
        lc::Autopilot::continueLevels = !o.headless;
    }
    // Tested before headless because the two combine: runBenchmark reads `o.headless` itself to
    // choose between an offscreen surface and a window.
    if (o.benchmark) return runBenchmark(world, o);
    if (o.headless) return runHeadless(world, o);
    // The autopilot plays the levels: it starts in one, not on the menu (and its daily prize).
    if (o.autopilot && o.scene.empty() && world.hasScene(lc::scenes::kLevel)) {
        world.loadSceneNow(lc::scenes::kLevel);
        return runWindowed(world, o);
    }
    if (!startScene(world, o, true)) return 2;
    return runWindowed(world, o);
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    bool help = false;
    const std::string problem = parseOptions(argc, argv, options, help);
    // Problems come before help: `--help --bogus` prints the error with the usage on standard
    // error and returns 2, while `--help` alone prints to standard output and returns 0.
    if (!problem.empty()) {
        std::cerr << "loosecargo: " << problem << "\n" << kUsage;
        return 2;
    }
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    // Has to happen before runGame, which reads `headless` for the fixed date, the autopilot's
    // level changes and the choice of run.
    if (!options.script.empty() && !options.headless) {
        // Scenarios drive the game between frames; that is the headless runner's job.
        options.headless = true;
    }
    try {
        // Exceptions from setup or the run itself end up in the handlers below, which print one
        // line and fall through to the final 2.
        return runGame(options);
    } catch (const eng::ContentError& e) {
        std::cerr << "loosecargo: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "loosecargo: error: " << e.what() << '\n';
    }
    return 2;
}
