#pragma once
// A box: on a body (cargo, a truck's chassis, a traffic car), as static world geometry (walls,
// crates) or as a trigger volume (a destination).
#include "engine/physics/collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider>& t);

    // Full edge lengths in the object's local units.
    Vec3 size() const { return size_; }
    void setSize(const Vec3& s);

    bool buildShape(const Vec3& lossyScale, ColliderShape& out) const override;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace eng
