/*
 * Works out how many screen pixels one reference pixel of a canvas covers, and lets the inspector
 * read and write the canvas's settings. The member scaleFactor() picks the rule and hands the
 * sizes to one of the two static functions. The codecs below turn the enums into names on writing
 * and accept a name or its number on reading.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/inspector/type_builder.h"

namespace eng {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("renderMode", &Canvas::renderMode);
    t.field("sortOrder", &Canvas::sortOrder);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleMode", &Canvas::scaleMode);
    t.field("safeArea", &Canvas::safeArea);
}

float Canvas::scaleFactor(Vec2 screenSize) const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    if (scaleMode == ScaleMode::Expand) return expandFactor(referenceResolution, screenSize);
    return scaleFactor(referenceResolution, screenSize, matchWidthOrHeight);
}

float Canvas::expandFactor(Vec2 reference, Vec2 screen) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // A 1280x720 reference on a 2560x1080 screen has ratios 2 and 1.5; the result 1.5 makes it
    // 1920x1080, leaving 640 pixels of width spare.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

float Canvas::scaleFactor(Vec2 reference, Vec2 screen, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float m = math::clamp01(match);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at match 0.5 give 1, where a
    // plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

Json FieldCodec<RenderMode>::get(const RenderMode& v, const RefContext&) {
    return v == RenderMode::WorldSpace ? "WorldSpace" : "ScreenSpace";
}

void FieldCodec<RenderMode>::set(RenderMode& v, const Json& j, const RefContext&) {
    if (j == "ScreenSpace" || (j.is_number_integer() && j.get<int64_t>() == 0)) {
        v = RenderMode::ScreenSpace;
    } else if (j == "WorldSpace" || (j.is_number_integer() && j.get<int64_t>() == 1)) {
        v = RenderMode::WorldSpace;
    } else {
        // Thrown before v is written, so a refused value leaves the old mode in place. A
        // fractional number such as 1.0 is refused too.
        throw FieldError("expected \"ScreenSpace\" or \"WorldSpace\", got " + j.dump());
    }
}

Json FieldCodec<ScaleMode>::get(const ScaleMode& v, const RefContext&) {
    return v == ScaleMode::Expand ? "Expand" : "MatchWidthOrHeight";
}

void FieldCodec<ScaleMode>::set(ScaleMode& v, const Json& j, const RefContext&) {
    if (j == "MatchWidthOrHeight" || (j.is_number_integer() && j.get<int64_t>() == 0)) {
        v = ScaleMode::MatchWidthOrHeight;
    } else if (j == "Expand" || (j.is_number_integer() && j.get<int64_t>() == 1)) {
        v = ScaleMode::Expand;
    } else {
        throw FieldError("expected \"MatchWidthOrHeight\" or \"Expand\", got " + j.dump());
    }
}

}  // namespace eng
