/*
 * Turns UTF-8 text into positioned glyph quads. layout splits the text at newlines, decodes each
 * line with decodeUtf8 and records glyphs with their pen positions in whole raster pixels. Widths
 * and line count are known after that pass, so a second one can align the block, scale it to the
 * caller's units and write the quads. The atlas may gain glyphs along the way, so its texture has
 * to be uploaded after layout and before drawing.
 */
#include "engine/render/text_layout.h"

#include <cmath>

#include "engine/render/font_library.h"
#include "engine/render/glyph_atlas.h"

namespace eng::render {

// The lead byte gives the number of continuation bytes, its first value bits and the smallest
// value that length may encode. E2 82 AC starts with 2, becomes 130 and then 8364, which is
// U+20AC.
std::u32string TextLayout::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0, min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // A broken sequence resumes at the byte that broke it, so E2 82 41 gives one U+FFFD
            // and then 'A'. A complete but forbidden one is skipped whole.
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        out.push_back(c);
        i = j;
    }
    return out;
}

// Empty text or a font without a line height gives no quads and a line count of 0. A trailing
// newline counts as one more, empty line.
TextLayout::Result TextLayout::layout(GlyphAtlas& atlas, FontLibrary& fonts, std::string_view text, int rasterSize,
                                      float scale, const Rect& rect, Vec2 align, bool snap) {
    Result r;
    const FontLibrary::LineMetrics m = fonts.lineMetrics(rasterSize);
    if (m.lineSkip <= 0 || text.empty()) return r;

    struct Placed {
        const GlyphAtlas::Glyph* glyph;
        int pen;
    };
    // Glyph pointers are held until the second pass, so lookups for later characters must not move
    // glyphs already handed out.
    std::vector<std::vector<Placed>> lines;
    std::vector<int> widths;
    const int gap = std::max(1, FontLibrary::clampSize(rasterSize) / 2);  // for characters no font has
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        const std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::vector<Placed> placed;
        int pen = 0;
        for (char32_t c : decodeUtf8(line)) {
            if (c == U'\r') continue;
            if (c == U'\t') c = U' ';
            const GlyphAtlas::Glyph* g = atlas.glyph(fonts, c, rasterSize);
            if (!g) {
                ++r.missing;
                pen += gap;
                continue;
            }
            placed.push_back({g, pen});
            pen += g->advance;
        }
        lines.push_back(std::move(placed));
        widths.push_back(pen);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    r.lines = static_cast<int>(lines.size());

    const float inv = 1.0f / static_cast<float>(atlas.size());
    const float blockH = static_cast<float>(m.lineSkip) * static_cast<float>(lines.size()) * scale;
    // The block's upper edge, y up. Two lines of 20 in a rectangle 100 high from 0 give 40 at
    // align 0, 70 at 0.5 and 100 at 1. A block taller than the rectangle spills out rather than
    // being cut.
    const float top = rect.min.y + blockH + (rect.height() - blockH) * align.y;
    for (size_t i = 0; i < lines.size(); ++i) {
        float x0 = rect.min.x + (rect.width() - static_cast<float>(widths[i]) * scale) * align.x;
        float baseline = top - static_cast<float>(m.ascent + static_cast<int>(i) * m.lineSkip) * scale;
        if (snap) {
            x0 = std::round(x0);
            baseline = std::round(baseline);
        }
        for (const Placed& p : lines[i]) {
            const GlyphAtlas::Glyph& g = *p.glyph;
            // Blank glyphs such as spaces have moved the pen already and need no quad.
            if (g.w == 0 || g.h == 0) continue;
            Quad q;
            q.min.x = x0 + static_cast<float>(p.pen + g.left) * scale;
            q.max.x = q.min.x + static_cast<float>(g.w) * scale;
            q.max.y = baseline + static_cast<float>(g.top) * scale;
            q.min.y = q.max.y - static_cast<float>(g.h) * scale;
            q.uvTopLeft = Vec2(static_cast<float>(g.x), static_cast<float>(g.y)) * inv;
            q.uvBottomRight = Vec2(static_cast<float>(g.x + g.w), static_cast<float>(g.y + g.h)) * inv;
            r.quads.push_back(q);
        }
    }
    return r;
}

}  // namespace eng::render
