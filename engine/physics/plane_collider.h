#pragma once
// An endless flat ground through the object's position (plus the centre), facing the object's
// up axis. Static world geometry only.
#include "engine/physics/collider.h"

namespace eng {

class PlaneCollider : public Collider {
public:
    static void describe(TypeBuilder<PlaneCollider>& t);

    bool buildShape(const Vec3& lossyScale, ColliderShape& out) const override;
    bool staticOnly() const override { return true; }
};

}  // namespace eng
