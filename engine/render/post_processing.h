#pragma once
// Glow, colour grading and vignette over the screen's picture. A scene object carries it; the game
// switches it off for lower graphics levels by deactivating that object.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class PostProcessing : public Component {
public:
    static void describe(TypeBuilder<PostProcessing>& t);
    // In the renderer's list while active.
    void onActivate() override;
    void onDeactivate() override;

    Color colorFilter{1, 1, 1, 1};  // multiplies the picture
    float exposure = 0;             // stops: +1 doubles the brightness
    float contrast = 1.12f;         // around mid grey
    float saturation = 1.18f;       // 0 grey, 1 unchanged
    float vignette = 0.4f;          // darkening at the corners, 0..1
    float vignetteRadius = 0.6f;    // where darkening begins, fraction of the half diagonal
    float bloom = 0.5f;             // glow added around bright parts, 0 none .. 4
    float bloomThreshold = 0.78f;   // brightness (luma, 0..1) from which a pixel glows
};

}  // namespace eng
