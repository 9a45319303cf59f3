#pragma once
// Places lines of UTF-8 text in a rectangle, glyph by glyph, from the glyph atlas.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace eng::render {

class FontLibrary;
class GlyphAtlas;

class TextLayout {
public:
    // One glyph's quad in the caller's units (y up) and its atlas corners (uv from the atlas's
    // top-left: uvTopLeft goes with (min.x, max.y)).
    struct Quad {
        Vec2 min{0, 0}, max{0, 0};
        Vec2 uvTopLeft{0, 0}, uvBottomRight{0, 0};
    };
    struct Result {
        std::vector<Quad> quads;
        int lines = 0;
        int missing = 0;  // characters no font has (left out, with a gap)
    };

    // Characters of `s`; a malformed sequence becomes U+FFFD, so bad text never stops drawing.
    static std::u32string decodeUtf8(std::string_view s);

    // "\n" breaks lines ("\r" is dropped). Glyphs are drawn at `rasterSize` pixels and placed at
    // `scale` units per pixel; `align` is (0 left .. 1 right, 0 lower .. 1 upper) for the block
    // of lines in `rect`. `snap` puts each line's pen on whole units (crisp screen text).
    static Result layout(GlyphAtlas& atlas, FontLibrary& fonts, std::string_view text, int rasterSize, float scale,
                         const Rect& rect, Vec2 align, bool snap);
};

}  // namespace eng::render
