#pragma once
// The fonts UI text is drawn in. Fontconfig picks them by what they cover: one font for Latin,
// Cyrillic and Chinese when the machine has one (WenQuanYi Micro Hei), else a chain such as
// DejaVu Sans for Latin and Cyrillic with a Chinese font behind it. Each character comes from
// the first font of the chain that has it, so none shows as an empty box while another font
// could draw it. SDL2_ttf opens the files; sizes are whole pixels.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace eng::render {

class FontLibrary {
public:
    struct Face {
        std::string file;
        int index = 0;  // face within a collection (.ttc)
        std::string family;
    };
    struct LineMetrics {
        int ascent = 0;    // pixels from the top of a line to its baseline
        int lineSkip = 0;  // pixels from one baseline to the next
    };

    // The faces fontconfig finds (searched once per process).
    FontLibrary();
    // Exactly these faces, best first (a game's own font; tests of the missing-font path).
    explicit FontLibrary(std::vector<Face> faces);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // True when some face opens. The first time none does, one log line says so; text is
    // then skipped and everything else draws as usual.
    bool available();
    const std::vector<Face>& faces() const { return faces_; }

    // The face (index into faces()) that draws `c`; -1 when none has it.
    int faceFor(char32_t c);
    // The face set to `pixelSize` (clamped to 4..256); nullptr when it cannot be opened. Each
    // face is open once and changes size on demand (a CJK face holds MBs of tables per opening),
    // so the pointer is good for that size until the next call.
    _TTF_Font* font(int face, int pixelSize);
    // Metrics of the first face at that size (zeros when there is no font).
    LineMetrics lineMetrics(int pixelSize);

    static constexpr int kMinSize = 4, kMaxSize = 256;
    static int clampSize(int pixelSize);

    // Fontconfig's choice for Latin, Cyrillic and Chinese text, best first; empty when the
    // machine has no scalable font for any of them.
    static std::vector<Face> discover();

private:
    bool open();

    std::vector<Face> faces_;
    std::vector<_TTF_Font*> open_;  // one per face, nullptr where it does not open
    std::vector<int> openSize_;      // the pixel size each is set to now
    std::map<int, LineMetrics> metrics_;  // by pixel size
    std::unordered_map<char32_t, int> coverage_;
    bool tried_ = false;
    bool ok_ = false;
    bool ttfUp_ = false;
};

}  // namespace eng::render
