#pragma once
// A UI label: UTF-8 text, "\n" breaks lines. Sizes are in reference pixels.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/inspector/field_codec.h"

namespace eng {

// Where the block of lines sits in the widget's rectangle.
enum class TextAlignment {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Component {
public:
    static void describe(TypeBuilder<Text>& t);

    std::string text;
    float fontSize = 14;
    Color color{0.2f, 0.2f, 0.2f, 1};
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool raycastTarget = false;  // labels let touches through to the button under them

    std::vector<std::string> lines() const;
    // 0 left, 0.5 centre, 1 right; and 1 upper, 0.5 middle, 0 lower (y up).
    Vec2 alignmentFraction() const;
};

// Alignments read as names ("MiddleCenter") or their numbers, and write as names.
template <>
struct FieldCodec<TextAlignment> {
    static std::string kind() { return "textAlignment"; }
    static bool matches(const Json& j) { return j.is_string() || j.is_number_integer(); }
    static Json get(const TextAlignment& v, const RefContext&);
    static void set(TextAlignment& v, const Json& j, const RefContext&);
};

}  // namespace eng
