#pragma once
#include <cstddef>

// A picture drawn into off the screen: colour and depth, multisampled when asked, resolved
// into a plain texture that can be sampled or read back.
namespace eng::render {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size or sample count differ; false when the driver
    // refuses the combination.
    bool ensure(int width, int height, int samples, bool depth = true);
    void release();

    // The framebuffer to draw into (the multisampled one when samples > 0).
    unsigned drawFramebuffer() const { return msaaFbo_ ? msaaFbo_ : fbo_; }
    // The single-sample framebuffer behind colorTexture().
    unsigned resolvedFramebuffer() const { return fbo_; }
    unsigned colorTexture() const { return color_; }
    // Copies the multisampled picture into the texture (nothing to do without samples).
    void resolve();

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    // What the buffers take in the driver's memory (4 bytes a colour or depth sample).
    size_t bytes() const;

private:
    int width_ = 0, height_ = 0, samples_ = -1;
    bool depth_ = false;
    unsigned fbo_ = 0, color_ = 0, depthRb_ = 0;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
};

}  // namespace eng::render
