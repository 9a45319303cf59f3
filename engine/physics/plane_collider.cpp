/*
 * Builds an upward-facing plane through local zero; the scaled centre goes into the offset
 * instead.
 */
#include "engine/physics/plane_collider.h"

#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

namespace eng {

bool PlaneCollider::buildShape(const Vec3& lossyScale, ColliderShape& out) const {
    out.shape.reset(new btStaticPlaneShape(btVector3(0, 1, 0), 0));
    out.offset = center() * lossyScale;
    return true;
}

}  // namespace eng
