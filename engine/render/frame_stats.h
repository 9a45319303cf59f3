#pragma once
// What the last frame cost, for the debug overlay and the benchmarks.
#include <cstddef>
#include <cstdint>

namespace eng::render {

struct FrameStats {
    int drawCalls = 0;        // every draw, shadow pass included
    int shadowDrawCalls = 0;
    int64_t triangles = 0;
    int cameras = 0;
    int renderersDrawn = 0;   // renderer x camera pairs that passed culling
    int renderersCulled = 0;
    int particles = 0;
    int uiDrawCalls = 0;      // of drawCalls, the UI's (and the debug overlay's)
    size_t targetBytes = 0;   // render targets and the shadow map, in the driver's memory
    double renderMs = 0;      // CPU time spent issuing the frame
    double frameMs = 0;       // time since the previous frame was drawn
    uint64_t frame = 0;       // frames drawn so far
};

}  // namespace eng::render
