#pragma once
// The sun's depth pictures, one square per cascade side by side in one texture of 16-bit
// depths, sampled with depth comparison and bilinear filtering (each lookup weighs four
// texels: edges step in quarters of a texel).
#include <cstddef>

namespace eng::render {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool ensure(int resolution, int cascades = 1);
    unsigned framebuffer() const { return fbo_; }
    unsigned depthTexture() const { return depth_; }
    int resolution() const { return resolution_; }  // texels per side of one cascade
    int cascades() const { return cascades_; }
    size_t bytes() const;  // in the driver's memory: 2 bytes a texel

private:
    void release();
    int resolution_ = 0, cascades_ = 0;
    unsigned fbo_ = 0, depth_ = 0;
};

}  // namespace eng::render
