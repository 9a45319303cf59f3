/*
 * Formats the last frame's costs, the world's object count and the physics step time into five
 * lines of text.
 */
#include "engine/render/debug_overlay.h"

#include <cstdio>

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace eng::render {

std::string DebugOverlay::text(const World& world, const FrameStats& last) {
    char buf[512];
    // A frame time of zero gives 0 fps instead of a division by zero; 20 ms gives 50.
    const double fps = last.frameMs > 0 ? 1000.0 / last.frameMs : 0;
    const PhysicsSystem* physics = world.system<PhysicsSystem>();
    char physicsLine[64] = "physics -";
    // A world without a physics system keeps the dash, so the text has the same number of lines
    // either way.
    if (physics) std::snprintf(physicsLine, sizeof physicsLine, "physics step %.2f ms", physics->lastStepMs());
    std::snprintf(buf, sizeof buf,
                  "frame %.1f ms (%.0f fps), render %.1f ms\n"
                  "draw calls %d (shadow %d, ui %d)\n"
                  "triangles %lld, cameras %d\n"
                  "objects %zu, renderers %d\n"
                  "%s",
                  last.frameMs, fps, last.renderMs, last.drawCalls, last.shadowDrawCalls, last.uiDrawCalls,
                  static_cast<long long>(last.triangles), last.cameras, world.objectCount(), last.renderersDrawn,
                  physicsLine);
    return buf;
}

}  // namespace eng::render
