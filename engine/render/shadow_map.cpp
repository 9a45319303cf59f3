/*
 * Owns the depth texture that shadows are drawn into, cascades side by side, and the framebuffer
 * around it. ensure() keeps them while resolution and cascade count stay the same; any change
 * frees both and starts a new map, losing its contents.
 */
#include "engine/render/shadow_map.h"

#include <epoxy/gl.h>

namespace eng::render {

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    // Zeroed so that a second release does nothing and the next ensure() builds again.
    fbo_ = depth_ = 0;
    resolution_ = cascades_ = 0;
}

size_t ShadowMap::bytes() const {
    // Two bytes per 16-bit texel: 1024 with two cascades takes 4,194,304 bytes.
    return depth_ ? static_cast<size_t>(resolution_) * static_cast<size_t>(resolution_) * static_cast<size_t>(cascades_) * 2
                  : 0;
}

bool ShadowMap::ensure(int resolution, int cascades) {
    if (resolution == resolution_ && cascades == cascades_ && fbo_) return true;
    release();
    resolution_ = resolution;
    cascades_ = cascades;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    // 16 bits: the depth range is a few hundred metres, so a step is a few millimetres, well
    // under the offsets that keep lit faces from shadowing themselves; half the memory of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution * cascades, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes sampler2DShadow lookups return the result of the depth comparison, 1 for lit, instead
    // of the depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // There is no colour attachment, and desktop GL 3.3 would call the framebuffer incomplete if a
    // colour buffer were still selected.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) release();
    return ok;
}

}  // namespace eng::render
