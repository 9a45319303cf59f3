#pragma once
// World axes: +x right, +y up, +z forward. Angles in degrees unless a name says radians.
// Euler angles apply roll (z), then pitch (x), then yaw (y): q = yaw * pitch * roll.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Fraction clamped to 0..1, as game code expects of every lerp.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Shortest signed difference b - a, in -180..180.
float deltaAngle(float a, float b);
// Interpolates angles the shorter way round the circle.
float lerpAngle(float a, float b, float t);
// Wraps into 0..360.
float wrap360(float a);

Quat identity();
Quat euler(const Vec3& degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
// Euler angles of q in degrees, each in 0..360.
Vec3 toEuler(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat slerp(const Quat& a, const Quat& b, float t);
// Twist of q about the world up axis: y and w kept, x and z zeroed, normalised.
Quat yawOnly(const Quat& q);
float length(const Vec3& v);
float distance(const Vec3& a, const Vec3& b);
Vec3 normalize(const Vec3& v);

}  // namespace math
}  // namespace eng
