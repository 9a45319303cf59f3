#pragma once
// A texture as the game sees it: pixels in memory, or a picture a camera draws into (the
// minimap). The renderer keeps the GPU copy and refreshes it when the version rises.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/rgba_image.h"

namespace eng {

class Texture {
public:
    enum class Filter { Linear, Nearest };
    enum class Wrap { Repeat, Clamp };

    Texture(std::string name, RgbaImage image);
    // A camera's target of width x height pixels.
    static std::shared_ptr<Texture> renderTarget(std::string name, int width, int height);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return renderTarget_; }
    // Empty for a render target.
    const RgbaImage& image() const { return image_; }

    void setImage(RgbaImage image);
    // For a render target: a new size takes effect with the next frame drawn into it.
    void resize(int width, int height);

    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Repeat;

    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

private:
    Texture(std::string name, int width, int height);
    std::string name_;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    RgbaImage image_;
    uint64_t id_;
    uint32_t version_ = 1;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace eng
