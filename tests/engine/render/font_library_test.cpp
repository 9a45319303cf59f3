// Each face is opened once and set to the size asked for: whatever sizes came before, a glyph and
// a line come out as from a library that only ever saw that size.
#include "engine/render/font_library.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/glyph_atlas.h"

namespace {

using eng::render::FontLibrary;
using eng::render::GlyphAtlas;

std::string str(const GlyphAtlas::Glyph* g) {
    if (!g) return "none";
    return std::to_string(g->w) + "x" + std::to_string(g->h) + " left " + std::to_string(g->left) + " top " +
           std::to_string(g->top) + " advance " + std::to_string(g->advance);
}

TEST(FontLibraryTest, OneOpeningPerFaceServesEverySizeAsAFreshOneWould) {
    FontLibrary shared;
    if (!shared.available()) GTEST_SKIP() << "no font on this machine";
    GlyphAtlas sharedAtlas(GlyphAtlas::kMaxSize);
    // Latin, Cyrillic and Chinese may come from different faces; sizes go up and down again,
    // the clamped ends included.
    const char32_t chars[] = {U'W', U'g', U'Ж', U'中'};
    const int sizes[] = {12, 40, 12, 96, 1, 300, 40};
    for (int size : sizes) {
        FontLibrary fresh;
        GlyphAtlas freshAtlas(GlyphAtlas::kMaxSize);
        const FontLibrary::LineMetrics a = shared.lineMetrics(size), b = fresh.lineMetrics(size);
        EXPECT_EQ(a.ascent, b.ascent) << size;
        EXPECT_EQ(a.lineSkip, b.lineSkip) << size;
        EXPECT_GT(a.lineSkip, 0) << size;
        for (char32_t c : chars) {
            const GlyphAtlas::Glyph* got = sharedAtlas.glyph(shared, c, size);
            const GlyphAtlas::Glyph* want = freshAtlas.glyph(fresh, c, size);
            ASSERT_NE(want, nullptr) << "U+" << std::hex << static_cast<uint32_t>(c) << " at " << std::dec << size;
            EXPECT_EQ(str(got), str(want)) << "U+" << std::hex << static_cast<uint32_t>(c) << " at " << std::dec << size;
        }
        // The metrics asked for again, after other sizes were set, are still this size's.
        EXPECT_EQ(shared.lineMetrics(12).lineSkip, fresh.lineMetrics(12).lineSkip);
    }
    // And each size is its own: lines and glyphs scale with it (the ends clamped to 4 and 256).
    const int skip12 = shared.lineMetrics(12).lineSkip;
    for (int size : {96, 1, 300}) {
        const int clamped = FontLibrary::clampSize(size);
        EXPECT_NEAR(shared.lineMetrics(size).lineSkip, skip12 * clamped / 12.0, skip12 * clamped / 12.0 * 0.15) << size;
        const GlyphAtlas::Glyph* big = sharedAtlas.glyph(shared, U'W', size);
        const GlyphAtlas::Glyph* small = sharedAtlas.glyph(shared, U'W', 12);
        ASSERT_TRUE(big && small);
        EXPECT_NEAR(big->advance, small->advance * clamped / 12.0, small->advance * clamped / 12.0 * 0.2) << size;
    }
    const int face = shared.faceFor(U'W');
    EXPECT_EQ(shared.font(face, 20), shared.font(face, 30)) << "one opening, resized";
}

}  // namespace
