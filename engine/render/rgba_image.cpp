/*
 * Keeps a picture as one block of bytes, four per pixel in r, g, b, a order, row after row without
 * padding. Every access computes its offset from the width fixed at construction, and coordinates
 * are checked by assert alone, so callers must keep them in range.
 */
#include "engine/render/rgba_image.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

RgbaImage::RgbaImage(int width, int height, Rgba fill) : width_(width), height_(height) {
    assert(width >= 0 && height >= 0);
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Rgba RgbaImage::at(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    // Widened before multiplying, so a big picture cannot overflow int. With width 10, pixel (3,
    // 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::set(int x, int y, Rgba c) {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void RgbaImage::flipRows() {
    const size_t row = static_cast<size_t>(width_) * 4;
    // Each row of the upper half trades places with its mirror; an odd height leaves the middle
    // row alone.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + static_cast<long>(static_cast<size_t>(y) * row),
                         pixels_.begin() + static_cast<long>(static_cast<size_t>(y + 1) * row),
                         pixels_.begin() + static_cast<long>(static_cast<size_t>(height_ - 1 - y) * row));
}

Rgba RgbaImage::toRgba(const Color& c) {
    // Clamping first keeps the cast from wrapping; 0.5 gives 127.5, which rounds to 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(math::clamp01(v) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

}  // namespace eng
