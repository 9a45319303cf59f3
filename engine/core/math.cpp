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
    const Quat q = glm::normalize(qIn);
    // Matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(q);  // m[col][row]
    const float sinPitch = -m[2][1];          // -R(1,2)
    float x, y, z;
    if (std::fabs(sinPitch) < 0.99999f) {
        x = std::asin(clamp(sinPitch, -1, 1));
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: fold roll into yaw.
        x = sinPitch > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    float len = glm::length(forwardIn);
    if (len < 1e-6f) return identity();
    Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: keep world right as the right axis.
        r = kRight;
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
