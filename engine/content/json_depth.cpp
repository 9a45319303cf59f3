/*
 * Counts open brackets in one pass over raw text, without parsing or recursion, and reports where
 * the nesting first passes the limit.
 */
#include "engine/content/json_depth.h"

namespace eng {

std::optional<std::string> jsonTooDeep(std::string_view text, int limit) {
    int depth = 0, line = 1, column = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
            continue;
        }
        if (quoted) {
            if (c == '\\') {
                // Steps over the escaped character, so \" does not end the string.
                ++i;
                ++column;
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": nested deeper than " +
                       std::to_string(limit) + " levels";
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Closing brackets at depth 0 are ignored, so the count never goes negative; malformed
            // text is left to the parser.
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace eng
