/*
 * Derives six inward-facing planes from a view-projection matrix and tests spheres against them by
 * signed distance.
 */
#include "engine/render/frustum.h"

#include <algorithm>

namespace eng::render {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip space holds a point when each of x, y and z lies between -w and w. For x >= -w that
    // means dot(r3 + r0, p) >= 0, the left plane.
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        // With a unit normal the plane gives distances in metres, comparable with a radius.
        if (len > 0) p /= len;
    }
}

bool Frustum::intersectsSphere(const Vec3& c, float radius) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
    return true;
}

bool Frustum::intersectsSweptSphere(const Vec3& c, float radius, const Vec3& direction, float length) const {
    for (const Vec4& p : planes_) {
        const float d = glm::dot(Vec3(p), c) + p.w;
        // Distance changes linearly along the sweep, so its maximum is at one end: from -5, moving
        // 10 m straight inwards reaches 5.
        if (std::max(d, d + glm::dot(Vec3(p), direction) * length) < -radius) return false;
    }
    return true;
}

}  // namespace eng::render
