#pragma once
// The sun's depth picture, sampled with depth comparison (hard shadows).
namespace eng::render {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool ensure(int resolution);
    unsigned framebuffer() const { return fbo_; }
    unsigned depthTexture() const { return depth_; }
    int resolution() const { return resolution_; }

private:
    void release();
    int resolution_ = 0;
    unsigned fbo_ = 0, depth_ = 0;
};

}  // namespace eng::render
