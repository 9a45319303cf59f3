#pragma once
// Pixels in memory: 8-bit RGBA, rows from the top, as PNG files store them.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
    // Rec. 601 weights, 0..255.
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

class RgbaImage {
public:
    RgbaImage() = default;
    RgbaImage(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }
    // Turns it upside down (GL reads rows from the bottom).
    void flipRows();

    static Rgba toRgba(const Color& c);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace eng
