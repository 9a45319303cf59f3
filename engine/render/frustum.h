#pragma once
// The six planes of a view volume, for skipping objects that cannot be seen.
#include <array>

#include "engine/core/math.h"

namespace eng::render {

class Frustum {
public:
    // From a projection x view matrix (GL clip space).
    explicit Frustum(const Mat4& viewProjection);
    // False only when the sphere lies wholly outside one plane.
    bool intersectsSphere(const Vec3& center, float radius) const;
    // The same for the sphere moved anywhere from 0 to `length` metres along the unit
    // `direction` (what a caster's shadow can reach); it may answer true for a few that miss.
    bool intersectsSweptSphere(const Vec3& center, float radius, const Vec3& direction, float length) const;

private:
    std::array<Vec4, 6> planes_;  // normal (xyz) pointing inwards, distance (w)
};

}  // namespace eng::render
