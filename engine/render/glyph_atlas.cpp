/*
 * Packs the characters in use, one entry per character and pixel size, into a single square
 * coverage image. glyph() answers from its cache or renders the character, trims it to its ink and
 * places it on a shelf; takeDirtyRows() then reports which rows changed. When room runs out, full_
 * holds new glyphs back until beginFrame() empties the atlas, so positions handed out earlier in
 * the frame stay good.
 */
#include "engine/render/glyph_atlas.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/render/font_library.h"

namespace eng::render {

namespace {
constexpr int kPad = 1;  // empty texels around each glyph, so filtering never bleeds
// The size fills the upper 32 bits and the character the lower, so no two pairs share a key.
uint64_t keyOf(char32_t c, int size) { return (static_cast<uint64_t>(size) << 32) | c; }
}  // namespace

GlyphAtlas::GlyphAtlas(int size) { reset(std::clamp(size, 64, kMaxSize)); }

void GlyphAtlas::reset(int size) {
    size_ = size;
    pixels_.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    // All rows count as changed, since the whole image was cleared. missing_ is kept: what the
    // fonts lack does not depend on the atlas.
    dirtyFirst_ = 0;
    dirtyLast_ = size;
    full_ = false;
    ++generation_;
}

void GlyphAtlas::beginFrame() {
    // Doubles the side up to kMaxSize; at that limit the atlas is just emptied and fills again
    // with what is asked for next.
    if (full_) reset(std::min(size_ * 2, kMaxSize));
}

bool GlyphAtlas::takeDirtyRows(int& first, int& last) {
    if (dirtyFirst_ >= dirtyLast_) return false;
    first = dirtyFirst_;
    last = dirtyLast_;
    // An empty range is stored as first = size_, last = 0, so the next glyph's min and max set
    // both ends.
    dirtyFirst_ = size_;
    dirtyLast_ = 0;
    return true;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    const int pw = w + kPad, ph = h + kPad;
    if (pw > size_ || ph > size_) return false;
    // With a side of 64 and shelfX_ at 50, a glyph 20 wide needs 21 and would end at 71, so it
    // starts a new shelf below the tallest glyph of this one.
    if (shelfX_ + pw > size_) {  // next shelf
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + ph > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += pw;
    shelfH_ = std::max(shelfH_, ph);
    return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(FontLibrary& fonts, char32_t c, int pixelSize) {
    const int size = FontLibrary::clampSize(pixelSize);
    const uint64_t key = keyOf(c, size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (missing_.count(key)) return nullptr;
    const int face = fonts.faceFor(c);
    TTF_Font* font = face >= 0 ? fonts.font(face, size) : nullptr;
    if (!font) {
        missing_[key] = true;
        return nullptr;
    }
    // Cached glyphs are still served above; a new one is not marked missing, so it gets another
    // chance after the reset.
    if (full_) return nullptr;

    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) {
        missing_[key] = true;
        return nullptr;
    }
    g.advance = advance;
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    if (s) {
        // Coverage is the alpha; find the ink's box.
        SDL_LockSurface(s);
        auto alpha = [&](int x, int y) {
            const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
            uint32_t px = 0;
            // Copying the four bytes into an integer keeps the machine's byte order, so alpha is
            // in the top byte on either endianness.
            std::copy_n(row + static_cast<size_t>(x) * 4, 4, reinterpret_cast<uint8_t*>(&px));
            return static_cast<uint8_t>(px >> 24);
        };
        // The box starts inside out; if x1 is still -1 afterwards there was no ink, as for a
        // space.
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (alpha(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 >= 0) {
            const int w = x1 - x0 + 1, h = y1 - y0 + 1;
            int ax = 0, ay = 0;
            if (!place(w, h, ax, ay)) {
                full_ = true;
                SDL_UnlockSurface(s);
                SDL_FreeSurface(s);
                return nullptr;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels_[static_cast<size_t>(ay + y) * static_cast<size_t>(size_) + static_cast<size_t>(ax + x)] =
                        alpha(x0 + x, y0 + y);
            dirtyFirst_ = std::min(dirtyFirst_, ay);
            dirtyLast_ = std::max(dirtyLast_, ay + h);
            g.x = ax;
            g.y = ay;
            g.w = w;
            g.h = h;
            // SDL_ttf puts the pen at the surface's left edge (moved right by any overhang to the
            // left) and the baseline at the font's ascent below the top.
            g.left = x0 - std::max(0, -minx);
            // With an ascent of 15 and the first ink in row 4, the glyph's top is 11 pixels above
            // the baseline.
            g.top = TTF_FontAscent(font) - y0;
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    // A glyph without ink, or one that failed to render, is stored too with its advance, so text
    // keeps its spacing.
    return &(glyphs_[key] = g);
}

}  // namespace eng::render
