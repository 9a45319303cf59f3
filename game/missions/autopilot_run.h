#pragma once
// One autopilot delivery of a level, frame by frame on a world that has the game's content:
// loads the driving scene at that level, lets the autopilot press start and drive, and stops
// when the mission has ended (or after `maxGameSeconds`). For --autopilot/--benchmark runs
// without a window and for tests.
#include <cstdint>
#include <functional>
#include <string>

namespace eng { class World; }

namespace lc {

struct AutopilotResult {
    int32_t level = 0;
    int32_t missionType = 0;
    bool delivered = false;
    bool failed = false;        // the mission's own failure (time, health, bomb, all cargo lost)
    int32_t budget = 0;         // s, the mission's time budget
    int32_t timeLeft = 0;       // s on the mission's clock at the end (timed kinds)
    double timeUsed = 0;        // s of game time from the start button to the end
    int32_t itemsStart = 0;
    int32_t itemsLost = 0;
    int32_t healthStart = 0;
    int32_t health = 0;
    int32_t stars = 0;
    float routeLength = 0;      // m, the lane line driven
    float straightDistance = 0; // m from the start to the destination, as the budget counts it
    uint64_t frames = 0;
    std::string json() const;   // one line
};

// `level` is written to the saved level number first. `onFrame` runs after every frame.
AutopilotResult driveLevel(eng::World& world, int32_t level, float frameStep = 1.0f / 60,
                           double maxGameSeconds = 900, const std::function<void()>& onFrame = {});

}  // namespace lc
