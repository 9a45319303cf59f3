#pragma once
// The sun: one directional light along its object's forward, with shadows from two cascaded
// shadow maps (when the device's shadow setting allows), plus the scene's ambient light, fog
// colour and sky.
// The renderer uses the first active enabled one.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Light : public Component {
public:
    static void describe(TypeBuilder<Light>& t);
    // In the renderer's list while active.
    void onActivate() override;
    void onDeactivate() override;

    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    Color ambient{0.42f, 0.46f, 0.52f, 1};
    bool shadows = true;
    float shadowStrength = 0.85f;  // share of the sunlight a shadow takes away, 0..1
    float shadowDistance = 200;    // metres from the camera that get shadows (at most its far clip)
    int shadowResolution = 1024;   // texels per side of each cascade's square
    Color fogColor{0.55f, 0.72f, 0.9f, 1};
    float fogStart = 0.45f;  // fraction of the camera's far clip where fog begins
    // The sky of cameras that clear to it: fogColor at the horizon, skyColor overhead, and the
    // sun's disc (`sunSize` degrees across, in the light's colour) where the light comes from.
    Color skyColor{0.3f, 0.5f, 0.86f, 1};
    float sunSize = 3;

    // Direction the light travels, world space.
    Vec3 direction() const;
};

}  // namespace eng
