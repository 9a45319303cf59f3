#pragma once
// Whole numbers the way each of the game's languages writes them, grouped by thousands with no
// decimals (the "n0" format): English 10,500; Russian 10 500 (a no-break space, so an amount
// never breaks over two lines); Chinese 10,500; German 10.500. Languages are the localization's
// columns.
#include <cstdint>
#include <string>

namespace lc {

class NumberFormat {
public:
    // The group separator of a language (UTF-8); English's for a language outside 0..3.
    static const char* GroupSeparator(int32_t language);
    // `v` grouped in `language`.
    static std::string N0(int64_t v, int32_t language);
    // `v` grouped in the localization's current language (determined first if it is not yet).
    static std::string N0(int64_t v);
    // Money as its labels show it: "T$" and the grouped amount.
    static std::string Money(int64_t v);
};

}  // namespace lc
