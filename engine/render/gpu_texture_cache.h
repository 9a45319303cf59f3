#pragma once
// GPU copies of the textures drawn lately: uploaded images, and the render targets that
// cameras draw into, keyed by texture identity.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/render_target.h"
#include "engine/render/texture.h"

namespace eng::render {

class GpuTextureCache {
public:
    ~GpuTextureCache();
    // The GL texture to sample: an uploaded image, or a render target's latest picture.
    unsigned texture(const Texture& t, uint64_t frame);
    // The target a camera draws into, sized to the texture.
    RenderTarget* target(const Texture& t, int samples, uint64_t frame);
    // Opaque white, for materials without a texture.
    unsigned white();
    void evict(uint64_t frame, uint64_t keepFrames = 300);
    size_t targetBytes() const;  // the cameras' render targets in the driver's memory
    void clear();

private:
    struct Image {
        unsigned id = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct Target {
        std::unique_ptr<RenderTarget> target;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, Image> images_;
    std::unordered_map<uint64_t, Target> targets_;
    unsigned white_ = 0;
};

}  // namespace eng::render
