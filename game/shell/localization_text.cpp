/*
 * Puts a localized text into the neighbouring widget, with optional upper-casing done by a small
 * UTF-8 decoder and encoder. A refresh fetches the text, changes its case, turns markers into line
 * breaks and writes the result. The language used is remembered, and each frame compares it with
 * the current one, so a language change needs no notification. Upper-casing works one code point
 * at a time and copies whatever it does not change byte for byte.
 */
#include "game/shell/localization_text.h"

#include "engine/core/game_object.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/text.h"
#include "game/shell/game_localization.h"

namespace lc {

namespace {

// Marks a byte that does not start a valid UTF-8 sequence.
constexpr uint32_t kInvalid = 0xFFFFFFFFu;

// Decodes one UTF-8 sequence at `i` (advancing it); an invalid byte reads as kInvalid.
uint32_t decode(const std::string& s, size_t& i) {
    // The caller must keep `i` below the size. Every path moves `i` forward by at least one byte,
    // which is what makes the loop in upper() end.
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra = 0;
    uint32_t cp = 0;
    // The high bits of the lead byte give the number of continuation bytes, and the remaining low
    // bits start the code point.
    if ((b & 0xE0u) == 0xC0u) {
        extra = 1;
        cp = b & 0x1Fu;
    } else if ((b & 0xF0u) == 0xE0u) {
        extra = 2;
        cp = b & 0x0Fu;
    } else if ((b & 0xF8u) == 0xF0u) {
        extra = 3;
        cp = b & 0x07u;
    }
    if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return kInvalid;  // a stray byte, or a sequence cut short
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0u) != 0x80u) {
            // Only the lead byte is skipped. The byte that broke the sequence may start a valid
            // character, so it is decoded afresh.
            ++i;
            return kInvalid;
        }
        // Each continuation byte adds six bits: D0 B0 starts as 0x10 and becomes 0x10 << 6 | 0x30
        // = 0x430, the letter а.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// The reverse of decode(), choosing the shortest form by range: 0x410 falls below 0x800 and
// becomes the two bytes D0 90.
void encode(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Maps by fixed distances within each alphabet block: а 0x430 becomes А 0x410, and ё 0x451 becomes
// Ё 0x401. ÿ needs its own line because its capital lies outside Latin-1. kInvalid matches no
// range and comes back unchanged.
uint32_t upperOf(uint32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // à..þ (not ÷)
    if (cp == 0xFF) return 0x178;                                   // ÿ
    if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;              // а..я
    if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;              // ѐ..џ (ё among them)
    return cp;
}

}  // namespace

std::string LocalizationText::upper(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const uint32_t cp = decode(s, i);
        const uint32_t up = upperOf(cp);
        if (up == cp) out.append(s, start, i - start);  // unchanged bytes, invalid ones too
        else encode(up, out);
    }
    return out;
}

std::string LocalizationText::withLineBreaks(std::string s) {
    // Replacing single bytes is sound in UTF-8, where every byte of a multi-byte character is 0x80
    // or above and cannot equal '^'.
    for (char& c : s)
        if (c == '^') c = '\n';
    return s;
}

void LocalizationText::Refresh() {
    shownLanguage_ = GameLocalization::cgl;
    std::string text = GameLocalization::GetCL(cId);
    shownLanguage_ = GameLocalization::cgl;  // the first look-up may have determined it
    if (toUpper) text = upper(text);
    text = withLineBreaks(std::move(text));
    // The language has already been noted above, so an empty text is not looked up again on every
    // frame.
    if (text.empty()) return;
    if (auto* widget = gameObject().getComponent<eng::Text>()) widget->text = std::move(text);
}

void LocalizationText::onActivate() { Refresh(); }

void LocalizationText::onFrame() {
    // The starting value -2 equals neither the undetermined -1 nor a real language, so a component
    // that was never refreshed is refreshed here.
    if (GameLocalization::cgl != shownLanguage_) Refresh();
}

void LocalizationText::describe(eng::TypeBuilder<LocalizationText>& t) {
    t.field("cId", &LocalizationText::cId);
    t.field("toUpper", &LocalizationText::toUpper);
    t.method("Refresh", &LocalizationText::Refresh);
}

}  // namespace lc
