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
// How a screen-space canvas fits its reference size to the screen. MatchWidthOrHeight blends
// the two ratios (a 21:9 screen then has less than the reference height); Expand takes the
// smaller ratio, so the reference rectangle always fits whole and the screen only adds room.
enum class ScaleMode { MatchWidthOrHeight = 0, Expand = 1 };

class Canvas : public Component {
public:
    static void describe(TypeBuilder<Canvas>& t);

    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortOrder = 0;                        // higher draws later, on top, and is hit first
    Vec2 referenceResolution{1280, 720};      // the pixel size the layout is written for
    float matchWidthOrHeight = 0.5f;          // 0: follow the width ratio, 1: the height ratio
    ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
    // Laid out inside the screen's safe area (clear of notches and rounded corners) rather
    // than the whole screen; off for backdrops that should reach the edges.
    bool safeArea = true;

    // Screen pixels per reference pixel on a screen (or safe area) of this size (1 for world space).
    float scaleFactor(Vec2 screenSize) const;
    // The blend of the width and height ratios in log space.
    static float scaleFactor(Vec2 reference, Vec2 screen, float match);
    // The smaller of the two ratios.
    static float expandFactor(Vec2 reference, Vec2 screen);
};

// Render modes read as "ScreenSpace" / "WorldSpace" (or 0 / 1) and write as names.
template <>
struct FieldCodec<RenderMode> {
    static std::string kind() { return "renderMode"; }
    static bool matches(const Json& j) { return j.is_string() || j.is_number_integer(); }
    static Json get(const RenderMode& v, const RefContext&);
    static void set(RenderMode& v, const Json& j, const RefContext&);
};

// Scale modes read as "MatchWidthOrHeight" / "Expand" (or 0 / 1) and write as names.
template <>
struct FieldCodec<ScaleMode> {
    static std::string kind() { return "scaleMode"; }
    static bool matches(const Json& j) { return j.is_string() || j.is_number_integer(); }
    static Json get(const ScaleMode& v, const RefContext&);
    static void set(ScaleMode& v, const Json& j, const RefContext&);
};

}  // namespace eng
