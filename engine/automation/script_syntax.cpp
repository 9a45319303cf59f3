/*
 * Splits scenario lines into words, reads words as JSON values, and compares such values or
 * prepares them for printing. Words from tokenize keep their quotes and brackets, so parseValue
 * can read them as JSON afterwards. The depth check runs ahead of the JSON library in both isJson
 * and parseValue, which also bounds how deep the recursive equal and tidy go on values parsed
 * here. Nothing is shared between calls, and bad input ends in a ScriptError.
 */
#include "engine/automation/script_syntax.h"

#include "engine/content/json_depth.h"

#include <charconv>
#include <cmath>

#include "engine/automation/script_error.h"

namespace eng::script {

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    // Blank input has to stop here: substr with a start of npos would throw std::out_of_range.
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Offsets count from the start of the line, and end is one past the word: `set "a b" 5` gives set
// at 0 to 3, "a b" at 4 to 9 and 5 at 10 to 11. A blank line gives no words.
std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= n) break;
        const size_t begin = i;
        int depth = 0;
        bool quoted = false;
        // A blank ends the word only outside quotes and at depth 0, and brackets inside quotes are
        // not counted, so {"a": "]"} stays one word.
        for (; i < n; ++i) {
            const char c = line[i];
            if (quoted) {
                // Steps over the escaped character, so \" does not end the quote. A backslash at
                // the very end of the line has nothing to escape and leaves the quote open.
                if (c == '\\' && i + 1 < n)
                    ++i;
                else if (c == '"')
                    quoted = false;
                continue;
            }
            if (c == '"')
                quoted = true;
            else if (c == '[' || c == '{')
                ++depth;
            else if ((c == ']' || c == '}') && depth > 0)
                --depth;
            else if ((c == ' ' || c == '\t' || c == '\r') && depth == 0)
                break;
        }
        if (quoted) throw ScriptError("unclosed quote in: " + line.substr(begin));
        if (depth > 0) throw ScriptError("unclosed bracket in: " + line.substr(begin));
        out.push_back({line.substr(begin, i - begin), begin, i});
    }
    return out;
}

bool isJson(const std::string& text) { return !jsonTooDeep(text) && Json::accept(text); }

Json parseValue(const std::string& raw) {
    const std::string text = trim(raw);
    if (text.empty()) throw ScriptError("missing value");
    if (auto deep = jsonTooDeep(text)) throw ScriptError("value at " + *deep);
    // true, null and 12 become JSON values here, so a script has to quote them to mean the text.
    if (Json::accept(text)) return Json::parse(text);
    const char c = text.front();
    if (c == '"' || c == '[' || c == '{') throw ScriptError("bad value: " + text);
    return text;
}

bool isComparison(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

namespace {
bool equal(const Json& a, const Json& b) {
    // Whole numbers and floats are compared alike as doubles, so 1 equals 1.00005. Numbers inside
    // lists and objects get the same tolerance through the recursion.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= kTolerance;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!equal(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b is enough to show that the key sets match.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !equal(*it, *other)) return false;
        }
        return true;
    }
    return a == b;
}
}  // namespace

bool compare(const Json& actual, const std::string& op, const Json& expected) {
    // Equality takes values of every kind, so it is settled before the ordering code, which throws
    // for a list or null on the expected side.
    if (op == "==") return equal(actual, expected);
    if (op == "!=") return !equal(actual, expected);
    if (!isComparison(op)) throw ScriptError("unknown comparison '" + op + "' (use == != < <= > >=)");
    int order = 0;  // -1 actual below expected, 0 equal, 1 above
    if (actual.is_number() && expected.is_number()) {
        const double a = actual.get<double>(), e = expected.get<double>();
        // Values within the tolerance count as equal for orderings too: 1 < 1.00005 is false and 1
        // <= 1.00005 is true.
        order = std::fabs(a - e) <= kTolerance ? 0 : (a < e ? -1 : 1);
    } else if (actual.is_string() && expected.is_string()) {
        // Text is ordered character by character, not by numeric value, so "10" comes before "9".
        const int c = actual.get<std::string>().compare(expected.get<std::string>());
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if (expected.is_number() || expected.is_string()) {
        // The value is there but is no number: the expectation fails rather than the script.
        return false;
    } else {
        throw ScriptError(op + " compares numbers or text, not " + expected.dump());
    }
    if (op == "<") return order < 0;
    if (op == "<=") return order <= 0;
    if (op == ">") return order > 0;
    return order >= 0;
}

Json tidy(const Json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) return value;
        if (d == 0) return 0.0;  // no "-0.0" from a rotation that is merely upright
        const float f = static_cast<float>(d);
        if (static_cast<double>(f) != d) return value;  // a true double: keep every digit
        char buf[64];
        // The float overload writes the fewest digits that still identify the float, here 0.1, and
        // reading those digits as a double gives the value to print. Formatting d itself would
        // bring the long tail back.
        auto res = std::to_chars(buf, buf + sizeof buf, f);
        double shortest = 0;
        std::from_chars(buf, res.ptr, shortest);
        return shortest;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& e : value) out.push_back(tidy(e));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = tidy(*it);
        return out;
    }
    return value;
}

}  // namespace eng::script
