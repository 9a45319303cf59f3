/*
 * Keeps GL textures for images and render targets in two maps, each entry stamped with the frame
 * that last asked for it. texture() uploads an image when its version differs, and for a render
 * target hands out what target() prepared earlier. Whatever has no picture yet gets the shared
 * white texel. evict() drops entries by age but spares that texel; clear() drops everything, and
 * later calls build it again.
 */
#include "engine/render/gpu_texture_cache.h"

#include <epoxy/gl.h>

#include <iterator>
#include <vector>

namespace eng::render {

GpuTextureCache::~GpuTextureCache() { clear(); }

unsigned GpuTextureCache::white() {
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

unsigned GpuTextureCache::texture(const Texture& t, uint64_t frame) {
    if (t.isRenderTarget()) {
        auto it = targets_.find(t.id());
        // No camera has asked for this target yet, or it has no colour texture: sampling it gives
        // white, and no entry is created.
        if (it == targets_.end() || !it->second.target->colorTexture()) return white();
        it->second.lastUsed = frame;
        return it->second.target->colorTexture();
    }
    if (t.image().empty()) return white();
    Image& e = images_[t.id()];
    e.lastUsed = frame;
    if (e.id && e.version == t.version()) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Rows go in bottom first, so v = 1 is the top of the picture.
    RgbaImage flipped = t.image();
    flipped.flipRows();
    // Rows are read without padding, whatever alignment was set before: at 8, a 3-pixel row of 12
    // bytes would be taken as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, flipped.width(), flipped.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    const bool linear = t.filter == Texture::Filter::Linear;
    // The mipmap filter set next needs the full chain of levels; without it GL treats the texture
    // as incomplete.
    if (linear) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    e.version = t.version();
    return e.id;
}

RenderTarget* GpuTextureCache::target(const Texture& t, int samples, uint64_t frame) {
    Target& e = targets_[t.id()];
    if (!e.target) e.target = std::make_unique<RenderTarget>();
    e.lastUsed = frame;
    // On failure the entry stays, so the next call tries again. The pointer handed out holds until
    // evict() or clear() drops the entry.
    if (!e.target->ensure(t.width(), t.height(), samples)) return nullptr;
    return e.target.get();
}

void GpuTextureCache::evict(uint64_t frame, uint64_t keepFrames) {
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->second.lastUsed + keepFrames < frame) {
            // An image entry holds a bare GL name and must delete it here; a target is freed by
            // its unique_ptr when erased.
            glDeleteTextures(1, &it->second.id);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets_.begin(); it != targets_.end();)
        it = it->second.lastUsed + keepFrames < frame ? targets_.erase(it) : std::next(it);
}

size_t GpuTextureCache::targetBytes() const {
    size_t n = 0;
    for (const auto& kv : targets_) n += kv.second.target->bytes();
    return n;
}

void GpuTextureCache::clear() {
    for (auto& kv : images_) glDeleteTextures(1, &kv.second.id);
    images_.clear();
    targets_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace eng::render
