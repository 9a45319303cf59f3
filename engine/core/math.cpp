#include "engine/core/math.h"

#include <cmath>

namespace eng::math {

float wrap360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float deltaAngle(float a, float b) {
    float d = wrap360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

Quat identity() { return Quat(1, 0, 0, 0); }

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat euler(const Vec3& d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

Vec3 toEuler(const Quat& qIn) {
    // In double: near a pitch of +-90 the float entries lose the yaw and roll.
    const glm::dquat q = glm::normalize(glm::dquat(qIn.w, qIn.x, qIn.y, qIn.z));
    // Matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    const glm::dmat3 m = glm::mat3_cast(q);  // m[col][row]
    const double sinPitch = -m[2][1];        // -R(1,2)
    const double cosPitch = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);  // |R(1,0), R(1,1)|
    const double x = std::atan2(sinPitch, cosPitch);
    double y, z;
    if (cosPitch > 1e-9) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    const double toDeg = 180.0 / 3.14159265358979323846;
    return {wrap360(static_cast<float>(x * toDeg)), wrap360(static_cast<float>(y * toDeg)),
            wrap360(static_cast<float>(z * toDeg))};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    float len = glm::length(forwardIn);
    if (len < 1e-6f) return identity();
    Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: level against world up, or keep world right as the
        // right axis when looking straight up or down.
        r = glm::cross(kUp, f);
        if (glm::length(r) < 1e-6f) r = kRight;
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns
    return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Quat yawOnly(const Quat& q) {
    Quat r(q.w, 0, q.y, 0);
    float n = std::sqrt(r.w * r.w + r.y * r.y);
    if (n < 1e-8f) return identity();
    return Quat(r.w / n, 0, r.y / n, 0);
}

float length(const Vec3& v) { return glm::length(v); }
float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
Vec3 normalize(const Vec3& v) {
    float l = glm::length(v);
    return l < 1e-8f ? Vec3{0, 0, 0} : v / l;
}

}  // namespace eng::math
