#include "engine/render/shadow_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace eng::render {

ShadowView fitShadowView(const Vec3& lightDirection, const Camera& camera, const Vec3& eye, const Quat& facing,
                         float aspect, float shadowDistance, int resolution, float reach) {
    return fitShadowSlice(lightDirection, camera, eye, facing, aspect, camera.nearClip, shadowDistance, resolution,
                          reach);
}

float cascadeSplit(float nearClip, float shadowEnd) {
    // A blend of the even and the logarithmic split, as is usual; at the game's 0.3..175 m
    // about 25 m: the truck, the road ahead and the traffic around it.
    const float n = std::max(nearClip, 0.01f), f = std::max(shadowEnd, n + 0.02f);
    const float even = n + (f - n) * 0.5f, logarithmic = n * std::sqrt(f / n);
    return std::clamp(0.15f * even + 0.85f * logarithmic, n + 0.01f, f - 0.01f);
}

ShadowView fitShadowSlice(const Vec3& lightDirection, const Camera& camera, const Vec3& eye, const Quat& facing,
                          float aspect, float from, float to, int resolution, float reach) {
    const Vec3 pos = eye, fwd = facing * math::kForward, up = facing * math::kUp, right = facing * math::kRight;
    const float nearD = std::max({camera.nearClip, from, 0.01f});
    const float farD = std::max(std::min(camera.farClip, to), nearD + 0.01f);

    // Corners of the view volume between near and the shadow distance.
    std::array<Vec3, 8> corners;
    int n = 0;
    for (float d : {nearD, farD}) {
        const float hh = camera.orthographic ? camera.orthographicSize
                                             : d * std::tan(math::clamp(camera.fieldOfView, 1, 179) * 0.5f * math::kDeg2Rad);
        const float hw = hh * aspect;
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f}) corners[static_cast<size_t>(n++)] = pos + fwd * d + up * (hh * sy) + right * (hw * sx);
    }
    Vec3 center{0, 0, 0};
    for (const Vec3& c : corners) center += c;
    center /= 8.0f;
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    // Round the radius up so the texel size only changes in steps.
    radius = std::ceil(radius);

    ShadowView out;
    const int res = std::max(resolution, 1);
    out.radius = radius;
    out.texelSize = 2 * radius / static_cast<float>(res);

    const Mat4 turn = Camera::viewFrom({0, 0, 0}, math::lookRotation(lightDirection));
    Vec3 c = Vec3(turn * Vec4(center, 1));
    c.x = std::floor(c.x / out.texelSize) * out.texelSize;
    c.y = std::floor(c.y / out.texelSize) * out.texelSize;
    // Eye space looks down -z: put the centre radius + reach in front of the eye.
    out.center = c;
    out.view = glm::translate(Mat4(1), Vec3(-c.x, -c.y, -c.z - (radius + reach))) * turn;
    out.projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + reach);
    out.viewProjection = out.projection * out.view;
    return out;
}

}  // namespace eng::render
