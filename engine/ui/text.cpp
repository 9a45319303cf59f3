/*
 * Splits a label into lines, turns its alignment into fractions and converts alignments to and
 * from JSON. The number behind each alignment drives both the fractions and the name table, so
 * enum order matters throughout.
 */
#include "engine/ui/text.h"

#include <array>
#include <string_view>

#include "engine/inspector/type_builder.h"

namespace eng {

namespace {
// Indexed by the TextAlignment value, so the order must match the enum.
constexpr std::array<std::string_view, 9> kAlignmentNames = {
    "UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight",
};
}  // namespace

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("raycastTarget", &Text::raycastTarget);
}

// There is always at least one line: empty text gives one empty line, and a trailing break adds an
// empty last one.
std::vector<std::string> Text::lines() const {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

// The enum runs in rows of three from the top. MiddleRight is 5, so column 2 and row 1 give (1,
// 0.5).
Vec2 Text::alignmentFraction() const {
    const int i = static_cast<int>(alignment);
    const int column = i % 3, row = i / 3;
    return {column * 0.5f, 1.0f - row * 0.5f};
}

Json FieldCodec<TextAlignment>::get(const TextAlignment& v, const RefContext&) {
    const auto i = static_cast<size_t>(v);
    return i < kAlignmentNames.size() ? Json(std::string(kAlignmentNames[i])) : Json(static_cast<int>(i));
}

void FieldCodec<TextAlignment>::set(TextAlignment& v, const Json& j, const RefContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (size_t i = 0; i < kAlignmentNames.size(); ++i)
            if (kAlignmentNames[i] == s) {
                v = static_cast<TextAlignment>(i);
                return;
            }
    } else if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i >= 0 && i < static_cast<int64_t>(kAlignmentNames.size())) {
            v = static_cast<TextAlignment>(i);
            return;
        }
    }
    // Unknown names and numbers outside the table end up here too, with v unchanged.
    throw FieldError("expected an alignment (UpperLeft .. LowerRight), got " + j.dump());
}

}  // namespace eng
