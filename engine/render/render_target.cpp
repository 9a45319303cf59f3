/*
 * Owns the GL objects of an off-screen picture: a colour texture with its framebuffer, plus a
 * multisampled framebuffer when samples are asked for. ensure() builds them or keeps the present
 * ones, drawing goes to drawFramebuffer(), and resolve() must run before the texture is sampled.
 * The GL context has to be current for ensure(), resolve() and release(), the destructor included.
 */
#include "engine/render/render_target.h"

#include <epoxy/gl.h>

namespace eng::render {

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    // Zeroed names make a second release() do nothing, and the sample count of -1 marks the target
    // as unbuilt.
    fbo_ = color_ = depthRb_ = msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    width_ = height_ = 0;
    samples_ = -1;
}

bool RenderTarget::ensure(int width, int height, int samples, bool depth) {
    // Cheap enough to call every frame: an unchanged request keeps the buffers and their contents.
    if (width == width_ && height == height_ && samples == samples_ && depth == depth_ && fbo_) return true;
    release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    depth_ = depth;

    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    // With samples the depth buffer belongs to the multisampled framebuffer instead, since drawing
    // happens there and resolve() copies colour alone.
    if (depth && samples == 0) {
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    if (ok && samples > 0) {
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glGenRenderbuffers(1, &msaaColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        if (depth) {
            glGenRenderbuffers(1, &msaaDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        }
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A refused combination leaves nothing half built, so the next ensure() starts afresh.
    if (!ok) release();
    return ok;
}

size_t RenderTarget::bytes() const {
    if (!fbo_) return 0;
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // For 1920x1080 with 4 samples and depth: 2,073,600 pixels take 8,294,400 bytes of texture and
    // 66,355,200 of multisampled buffers, 74,649,600 together.
    size_t n = pixels * 4 + (depthRb_ ? pixels * 4 : 0);
    if (msaaFbo_) n += pixels * static_cast<size_t>(samples_) * (msaaDepth_ ? 8 : 4);
    return n;
}

void RenderTarget::resolve() {
    if (!msaaFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // A multisampled source must be copied at equal size. The scissor test also clips a blit, so
    // it has to be off here for the whole picture to arrive.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng::render
