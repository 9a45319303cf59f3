/*
 * Components are copied across unchanged, with no conversion of axes or units; the argument's type
 * picks the overload and so the direction.
 */
#pragma once
// Conversions between the engine's glm types and Bullet's.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/math.h"

namespace eng::bt {

inline btVector3 vec(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion quat(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// glm's constructor takes w first, Bullet's takes it last.
inline Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform transform(const Vec3& p, const Quat& q) { return btTransform(quat(q), vec(p)); }

}  // namespace eng::bt
