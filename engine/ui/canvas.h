#pragma once
// The root of a UI tree. A screen-space canvas covers the whole screen and scales its reference
// pixels to the screen; a world-space canvas is a panel placed in the 3D scene (the truck's HUD)
// and takes no touches.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/inspector/field_codec.h"

namespace eng {

enum class RenderMode { ScreenSpace = 0, WorldSpace = 1 };

class Canvas : public Component {
public:
    static void describe(TypeBuilder<Canvas>& t);

    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortOrder = 0;                        // higher draws later, on top, and is hit first
    Vec2 referenceResolution{1280, 720};      // the pixel size the layout is written for
    float matchWidthOrHeight = 0.5f;          // 0: follow the width ratio, 1: the height ratio

    // Screen pixels per reference pixel on a screen of this size (1 for world space).
    float scaleFactor(Vec2 screenSize) const;
    // The blend of the width and height ratios in log space.
    static float scaleFactor(Vec2 reference, Vec2 screen, float match);
};

// Render modes read as "ScreenSpace" / "WorldSpace" (or 0 / 1) and write as names.
template <>
struct FieldCodec<RenderMode> {
    static std::string kind() { return "renderMode"; }
    static bool matches(const Json& j) { return j.is_string() || j.is_number_integer(); }
    static Json get(const RenderMode& v, const RefContext&);
    static void set(RenderMode& v, const Json& j, const RefContext&);
};

}  // namespace eng
