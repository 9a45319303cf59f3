#pragma once
// A UI rectangle drawn in a colour, optionally with a texture or a vector shape. `sprite` names
// a built-in icon ("circle", "ring", "triangle", "arrow", "star", "pause", "play", "pin",
// "camera", "bulb", "cargo", "fuel", "cross", "check"), else a texture of the TextureLibrary
// (a picture, or a camera's render target such as the minimap), which the colour tints.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Image : public Component {
public:
    static void describe(TypeBuilder<Image>& t);

    Color color{1, 1, 1, 1};
    std::string sprite;        // texture or built-in shape name; empty: plain rectangle
    float cornerRadius = 0;    // pixels, for rounded panels
    float fillAmount = 1;      // 0..1: only that share from the left is drawn (bars, gauges)
    bool raycastTarget = true; // takes touches
    // Degrees, counter-clockwise on the screen, about the rectangle's centre; only the drawing
    // turns (touches still meet the upright rectangle).
    float rotation = 0;

    // Multiplied onto `color` when drawn; a button's pressed and disabled states set it, so the
    // colour itself stays free for fades.
    Color tint{1, 1, 1, 1};
    Color drawnColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
};

}  // namespace eng
