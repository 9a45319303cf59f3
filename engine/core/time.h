#pragma once
#include <cstdint>

namespace eng {

// Clocks of the running game, in seconds.
struct Time {
    double game = 0;         // game time: advances by real frame step x scale
    double real = 0;         // real (unscaled) time since start
    float gameDelta = 0;     // game frame step; the fixed step inside a physics step
    float realDelta = 0;     // real frame step, capped at maxFrameStep
    float scale = 1;         // 0.0001 pauses the level while UI keeps animating on real time
    // The largest scale the frame loop runs: (1/3 s x 100) / 0.02 s = 1,667 physics steps a frame.
    static constexpr float kMaxScale = 100;
    float fixedStep = 0.02f; // physics step in game seconds
    float maxFrameStep = 1.0f / 3.0f;
    uint64_t frame = 0;      // frame counter, 1 during the first frame
    uint64_t physicsSteps = 0;  // fixed steps run since the start
    // How far game time has run past the last physics step, as a share of a step (0..1):
    // drawing blends a body's last two stepped poses by it.
    float stepFraction = 0;
    bool inPhysicsStep = false;
};

}  // namespace eng
