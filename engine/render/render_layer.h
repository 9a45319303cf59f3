#pragma once
// Something extra drawn over the finished 3D picture (the UI is drawn by the renderer itself,
// before the layers; the debug overlay after them). Layers draw in the
// order they were added, into the frame's framebuffer, after post-processing.
#include "engine/render/frame_stats.h"

namespace eng {
class World;
}

namespace eng::render {

struct LayerFrame {
    unsigned framebuffer = 0;  // bound when draw() is called
    int width = 0, height = 0; // pixels
    bool gles = false;
    FrameStats* stats = nullptr;  // add your draw calls here
};

class RenderLayer {
public:
    virtual ~RenderLayer() = default;
    virtual void draw(World& world, const LayerFrame& frame) = 0;
    // The GL context is about to go; free GL objects.
    virtual void releaseGl() {}
};

}  // namespace eng::render
