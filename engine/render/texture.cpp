/*
 * Holds a texture's pixels or target size, and raises a version number when either changes, so
 * that a copy made elsewhere can tell it is out of date.
 */
#include "engine/render/texture.h"

#include <atomic>
#include <cassert>

namespace eng {
namespace {
// Starts at 1, so 0 is not handed out as an id; being atomic, it gives distinct ids across
// threads.
std::atomic<uint64_t> gNextTextureId{1};
}

Texture::Texture(std::string name, RgbaImage image)
    : name_(std::move(name)), width_(image.width()), height_(image.height()), image_(std::move(image)),
      id_(gNextTextureId++) {}

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height), renderTarget_(true), id_(gNextTextureId++) {
    wrap = Wrap::Clamp;
}

std::shared_ptr<Texture> Texture::renderTarget(std::string name, int width, int height) {
    assert(width > 0 && height > 0);
    return std::shared_ptr<Texture>(new Texture(std::move(name), width, height));
}

void Texture::setImage(RgbaImage image) {
    assert(!renderTarget_);
    width_ = image.width();
    height_ = image.height();
    image_ = std::move(image);
    ++version_;
}

void Texture::resize(int width, int height) {
    assert(renderTarget_ && width > 0 && height > 0);
    // Asking for the same size again leaves the version alone and causes no refresh.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++version_;
}

}  // namespace eng
