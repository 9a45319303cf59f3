#pragma once
// Glyphs drawn once and kept in one single-channel picture (coverage 0..255), packed in rows
// of shelves. This is the CPU side; the UI renderer uploads the rows that changed. When the
// picture fills up, glyphs that do not fit are skipped for that frame and the atlas starts
// over at the next frame, twice as large up to kMaxSize.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng::render {

class FontLibrary;

class GlyphAtlas {
public:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas, pixels from its top-left; 0 x 0 for blanks
        int left = 0;                    // the ink's left edge right of the pen, pixels
        int top = 0;                     // the ink's top edge above the baseline, pixels
        int advance = 0;                 // pen movement, pixels
    };

    static constexpr int kMaxSize = 2048;

    explicit GlyphAtlas(int size = 512);

    // Call before a frame's glyphs: an atlas that filled up last frame starts over.
    void beginFrame();
    // The glyph of `c` at `pixelSize`, drawn on first use; nullptr when no font has it (or
    // it found no room this frame).
    const Glyph* glyph(FontLibrary& fonts, char32_t c, int pixelSize);

    int size() const { return size_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Rows [first, last) changed since the last call; false when none did.
    bool takeDirtyRows(int& first, int& last);
    // Rises each time the atlas starts over (the GPU copy must be made anew).
    uint32_t generation() const { return generation_; }
    size_t glyphCount() const { return glyphs_.size(); }
    bool full() const { return full_; }

private:
    bool place(int w, int h, int& x, int& y);
    void reset(int size);

    int size_ = 0;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, bool> missing_;  // no font has it
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyFirst_ = 0, dirtyLast_ = 0;
    bool full_ = false;
    uint32_t generation_ = 1;
};

}  // namespace eng::render
