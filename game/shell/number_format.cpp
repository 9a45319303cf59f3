/*
 * Builds grouped decimal text by hand, with a separator chosen by language number and the current
 * language as the default.
 */
#include "game/shell/number_format.h"

#include "game/shell/game_localization.h"

namespace lc {

const char* NumberFormat::GroupSeparator(int32_t language) {
    switch (language) {
        case 1: return "\u00A0";
        case 3: return ".";
        default: return ",";
    }
}

std::string NumberFormat::N0(int64_t v, int32_t language) {
    // The magnitude as unsigned, so the most negative value has one too.
    const uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const std::string digits = std::to_string(m);
    // Kept as a string because the no-break space takes two bytes in UTF-8.
    const std::string sep = GroupSeparator(language);
    std::string out = v < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: 1234567 gets a separator before index 1 (six left) and
        // index 4 (three left), giving 1,234,567 in English.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::string NumberFormat::N0(int64_t v) {
    // Settles the language without loading the text table, so numbers can be formatted before any
    // text is looked up.
    if (GameLocalization::cgl == -1) GameLocalization::cgl = GameLocalization::LoadCGL();
    return N0(v, GameLocalization::cgl);
}

std::string NumberFormat::Money(int64_t v) { return "T$" + N0(v); }

}  // namespace lc
