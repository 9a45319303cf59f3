#pragma once
// The debug overlay (F3 in the window): what the last frame cost, as lines of text drawn in the
// picture's top-left corner.
#include <string>

#include "engine/render/frame_stats.h"

namespace eng {
class World;
}

namespace eng::render {

class DebugOverlay {
public:
    // Frame time, draw calls, objects and the physics step time, one per line.
    static std::string text(const World& world, const FrameStats& last);
};

}  // namespace eng::render
