#pragma once
// Where the sun's shadow map looks: an orthographic view along the light that covers the
// camera's view out to the shadow distance, moved in whole texels so shadow edges stay put
// while the camera moves.
#include "engine/core/math.h"

namespace eng {
class Camera;
}

namespace eng::render {

struct ShadowView {
    Mat4 view{1};
    Mat4 projection{1};
    Mat4 viewProjection{1};
    float radius = 0;     // half the covered width, metres
    float texelSize = 0;  // metres per shadow map texel
    Vec3 center{0, 0, 0};  // of the covered region, in the light's frame (metres)
};

// `reach`: metres behind the covered region along the light where casters still count (tall
// buildings beyond the view). `aspect` of the camera's viewport; `eye` and `facing` where the
// camera is drawn.
ShadowView fitShadowView(const Vec3& lightDirection, const Camera& camera, const Vec3& eye, const Quat& facing,
                         float aspect, float shadowDistance, int resolution, float reach = 60);
// The same for the part of the view from `from` to `to` metres (one cascade).
ShadowView fitShadowSlice(const Vec3& lightDirection, const Camera& camera, const Vec3& eye, const Quat& facing,
                          float aspect, float from, float to, int resolution, float reach = 60);
// Where the near cascade of two ends: most of the map's detail goes to what the chase camera
// shows large, the rest reaches out to `shadowEnd`.
float cascadeSplit(float nearClip, float shadowEnd);

}  // namespace eng::render
