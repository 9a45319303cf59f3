#pragma once
// Nesting limit for JSON read from outside (content files, bindings, scenario values). The
// JSON library's own reading, copying and printing recurse once per level, so a file of
// 100,000 nested lists would overflow the stack; it is refused before it is parsed.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

constexpr int kMaxJsonDepth = 256;

// "line L, column C: ..." for the first bracket that goes deeper than `limit`, or nothing.
// Brackets inside strings do not count.
std::optional<std::string> jsonTooDeep(std::string_view text, int limit = kMaxJsonDepth);

}  // namespace eng
