#pragma once
#include <cstdint>
#include <string>

namespace eng {
class World;
}

struct AppOptions {
    bool headless = false;
    std::string script;      // "" none, "-" standard input
    std::string dataDir;     // "" the default data folder
    std::string scene;       // "" the boot scene
    std::string contentDir;  // "" the built-in content folder
    std::string screenshot;  // PNG of the last frame, when drawing exists
    uint64_t seed = 1;
    float frameStep = 1.0f / 60.0f;  // headless frame, seconds of real time
    int frames = 600;                // headless run without a script
    bool framesGiven = false;        // --frames was given (a benchmark then stops after them)
    // Which test ad networks have a rewarded ad ready: both, primary, secondary or none.
    bool adReady[2] = {true, true};
    bool autopilot = false;  // the autopilot drives (windowed: level after level)
    int level = -1;          // >= 0: start at this level (saved as the current level)
    int truck = -1;          // 0..4: drive this truck (saved as the chosen one)
    bool benchmark = false;  // a fixed autopilot delivery; prints one JSON line of figures
    // The benchmark's graphics level (1, 0, -1); kAutoGraphics: chosen as on a fresh install,
    // from the frame rate measured behind the main menu.
    static constexpr int kAutoGraphics = 2;
    int graphics = kAutoGraphics;
    std::string replay;      // a recorded drive to play back
};

// Runs the game in a window until the player quits; returns the exit status.
int runWindowed(eng::World& world, const AppOptions& options);
