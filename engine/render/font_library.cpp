/*
 * Chooses the font files for UI text and hands out opened faces at the size asked for. Discovery
 * keeps only file names; the files are opened at the first question that needs them, by way of
 * available(), and that is tried once per library. faceFor() gives the index of the first face in
 * the chain with the character, and font() takes that index and resizes the face's single handle.
 * Coverage and line metrics are cached, so repeated questions do not go back to SDL_ttf.
 */
#include "engine/render/font_library.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>

#include "engine/core/log.h"

namespace eng::render {

namespace {

constexpr int kOpenSize = 16;  // pixels; any size does for coverage questions

#ifdef __EMSCRIPTEN__
// The browser build carries its fonts in its data package, at fixed places.
std::vector<FontLibrary::Face> search() {
    return {{"/fonts/wqy-microhei.ttc", 0, "WenQuanYi Micro Hei"}, {"/fonts/DejaVuSans.ttf", 0, "DejaVu Sans"}};
}
#else

// A face covers a script when it has every one of these characters.
struct Script {
    const char* name;
    std::vector<char32_t> sample;
};
const std::vector<Script>& scripts() {
    static const std::vector<Script> s = {
        {"Latin", {U'A', U'g', U'z', U'0'}},
        {"Cyrillic", {U'Ж', U'я', U'Щ'}},
        {"Chinese", {U'中', U'文', U'字', U'级'}},
    };
    return s;
}

bool covers(FcCharSet* set, const Script& s) {
    return std::all_of(s.sample.begin(), s.sample.end(), [&](char32_t c) { return FcCharSetHasChar(set, c); });
}

// Takes the first value under the key and copies it, as the characters belong to the pattern. A
// missing key gives an empty string.
std::string stringOf(FcPattern* p, const char* key) {
    FcChar8* v = nullptr;
    return FcPatternGetString(p, key, 0, &v) == FcResultMatch && v ? reinterpret_cast<const char*>(v) : "";
}

std::vector<FontLibrary::Face> search() {
    std::vector<FontLibrary::Face> out;
    if (!FcInit()) return out;
    FcPattern* pattern = FcPatternCreate();
    // Order is preference: fontconfig weighs an earlier family above a later one.
    for (const char* family : {"WenQuanYi Micro Hei", "DejaVu Sans", "sans-serif"})
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSet* wanted = FcCharSetCreate();
    for (const Script& s : scripts())
        for (char32_t c : s.sample) FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // Sorting expects both substitutions to be done, the configuration's rules first and then
    // defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The first FcFalse turns trimming off. With it on, fonts that add no new characters would be
    // dropped from the list, and DejaVu Sans could be missing from it.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);

    std::vector<bool> covered(scripts().size(), false);
    bool haveDejaVu = false;
    FcPattern* dejaVu = nullptr;  // kept as the last resort for symbols the others lack
    auto all = [&] { return std::all_of(covered.begin(), covered.end(), [](bool b) { return b; }); };
    // Stops after three faces, or once every script is covered and DejaVu Sans has been seen. The
    // last resort below can add a fourth face.
    for (int i = 0; sorted && i < sorted->nfont && out.size() < 3 && !(all() && dejaVu); ++i) {
        FcPattern* font = sorted->fonts[i];
        FcBool scalable = FcFalse;
        FcCharSet* chars = nullptr;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) continue;
        const std::string file = stringOf(font, FC_FILE);
        if (file.empty()) continue;
        const std::string family = stringOf(font, FC_FAMILY);
        // Noted before the coverage tests, so it is remembered even when it adds no script.
        if (!dejaVu && family == "DejaVu Sans") dejaVu = font;
        if (all()) continue;
        bool adds = false;
        for (size_t s = 0; s < scripts().size(); ++s)
            if (!covered[s] && covers(chars, scripts()[s])) adds = true;
        // A font joins the chain only if it brings a script the earlier ones lack. After one with
        // Latin and Cyrillic, a Latin-only font is passed over and a Chinese one is taken.
        if (!adds) continue;
        for (size_t s = 0; s < scripts().size(); ++s)
            if (covers(chars, scripts()[s])) covered[s] = true;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        out.push_back({file, index, family});
        if (family == "DejaVu Sans") haveDejaVu = true;
    }
    // This pattern is borrowed from the sorted set, so its file name is copied out before the set
    // is destroyed.
    if (dejaVu && !haveDejaVu) {
        int index = 0;
        FcPatternGetInteger(dejaVu, FC_INDEX, 0, &index);
        out.push_back({stringOf(dejaVu, FC_FILE), index, "DejaVu Sans"});
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    // The search runs once and keeps only file names: fontconfig's state can go (it would
    // otherwise hold its configuration to the end, some of it unreachable).
    FcFini();
    return out;
}
#endif

}  // namespace

std::vector<FontLibrary::Face> FontLibrary::discover() {
    // The static runs the search on the first call; later calls get a copy of the same list.
    static const std::vector<Face> found = search();
    return found;
}

FontLibrary::FontLibrary() : faces_(discover()) {}

FontLibrary::FontLibrary(std::vector<Face> faces) : faces_(std::move(faces)) {}

FontLibrary::~FontLibrary() {
    // Fonts must be closed while SDL_ttf is still up. TTF_Init counts its users, so TTF_Quit is
    // called only if this library's own start succeeded.
    for (TTF_Font* f : open_)
        if (f) TTF_CloseFont(f);
    if (ttfUp_) TTF_Quit();
}

int FontLibrary::clampSize(int pixelSize) { return std::clamp(pixelSize, kMinSize, kMaxSize); }

bool FontLibrary::open() {
    // Set before anything can fail, so a failure is logged once and not tried again at each call.
    tried_ = true;
    if (TTF_Init() != 0) {
        log::error("ui: cannot start SDL_ttf (", TTF_GetError(), "); text is not drawn");
        return false;
    }
    ttfUp_ = true;
    std::string names;
    for (const Face& f : faces_) {
        TTF_Font* font = TTF_OpenFontIndex(f.file.c_str(), kOpenSize, f.index);
        // A face that fails to open still gets its null entry, which keeps open_ and openSize_ in
        // step with faces_ by index.
        open_.push_back(font);
        openSize_.push_back(kOpenSize);
        if (!font) continue;
        ok_ = true;
        names += (names.empty() ? "" : ", ") + (f.family.empty() ? f.file : f.family);
    }
    if (!ok_) {
        std::string tried;
        for (const Face& f : faces_) tried += (tried.empty() ? " (tried " : ", ") + f.file;
        if (!tried.empty()) tried += ")";
        log::error("ui: no font for Latin, Cyrillic or Chinese text", tried,
                   "; text is not drawn (install fonts-wqy-microhei)");
        return false;
    }
    log::debug("ui: fonts ", names);
    return true;
}

bool FontLibrary::available() {
    if (!tried_) open();
    return ok_;
}

int FontLibrary::faceFor(char32_t c) {
    if (!available()) return -1;
    if (auto it = coverage_.find(c); it != coverage_.end()) return it->second;
    int face = -1;
    for (size_t i = 0; i < open_.size() && face < 0; ++i)
        if (open_[i] && TTF_GlyphIsProvided32(open_[i], static_cast<Uint32>(c))) face = static_cast<int>(i);
    // A character no face has is remembered too, as -1, so the faces are not asked again.
    coverage_[c] = face;
    return face;
}

TTF_Font* FontLibrary::font(int face, int pixelSize) {
    // When SDL_ttf did not start, open_ is empty while faces_ may not be; available() is false
    // then and keeps the index below from being used.
    if (!available() || face < 0 || face >= static_cast<int>(faces_.size())) return nullptr;
    const auto i = static_cast<size_t>(face);
    TTF_Font* font = open_[i];
    if (!font) return nullptr;
    const int size = clampSize(pixelSize);
    // Setting a size makes SDL_ttf drop the glyphs it has cached for the face, so an unchanged
    // size is left alone.
    if (openSize_[i] == size) return font;
    if (TTF_SetFontSize(font, size) != 0) {
        // The face stays at its last size; one line, then text at this size is skipped.
        log::error("ui: cannot set font ", faces_[i].file, " to ", size, " px: ", TTF_GetError());
        return nullptr;
    }
    openSize_[i] = size;
    return font;
}

FontLibrary::LineMetrics FontLibrary::lineMetrics(int pixelSize) {
    const int size = clampSize(pixelSize);
    if (auto it = metrics_.find(size); it != metrics_.end()) return it->second;
    LineMetrics m;
    // The first face that takes the size speaks for the whole chain. font() resizes that face, so
    // a pointer to it fetched earlier for another size is no longer at that size.
    for (size_t i = 0; i < faces_.size(); ++i)
        if (TTF_Font* f = font(static_cast<int>(i), size)) {
            m = {TTF_FontAscent(f), TTF_FontLineSkip(f)};
            break;
        }
    // Zeros are not cached when no face has opened.
    if (ok_) metrics_[size] = m;
    return m;
}

}  // namespace eng::render
