#pragma once
// The small pieces of scenario syntax: words, values and comparisons.
#include <string>
#include <vector>

#include "engine/core/type_info.h"

namespace eng::script {

struct Token {
    std::string text;
    size_t begin = 0;  // offsets into the line, so a path with spaces can be cut out whole
    size_t end = 0;
};

std::string trim(const std::string& s);
// Splits on blanks; "quoted text" (JSON escapes) and [..]/{..} groups stay one word each.
// Throws ScriptError for an unclosed quote or bracket.
std::vector<Token> tokenize(const std::string& line);
// A JSON value, or a bare word taken as text. Text that starts like JSON (", [ or {) but does not
// parse is an error, not a word.
Json parseValue(const std::string& text);
// True when `text` is a JSON value as it stands (no bare-word reading).
bool isJson(const std::string& text);

// `actual OP expected`: numbers within 1e-4, lists and objects element by element, text exactly,
// null/true/false by identity. Orderings take numbers (or text); anything else is a ScriptError.
bool compare(const Json& actual, const std::string& op, const Json& expected);
bool isComparison(const std::string& op);
constexpr double kTolerance = 1e-4;

// For printing: floats read back from 32-bit fields shown with the digits they really have
// (0.1 rather than 0.10000000149011612).
Json tidy(const Json& value);

}  // namespace eng::script
