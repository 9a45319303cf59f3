#pragma once
// Base of every collider: a shape placed on its object. On an object with a RigidBody, or below
// one, it is part of that body (several colliders make one compound body); with no body above it
// it is static world geometry. A trigger reports what enters it and stops nothing.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionShape;

namespace eng {

class PhysicsSystem;
class RigidBody;

// What a collider hands the simulation: the shape, the data the shape reads from (meshes and
// height samples), and where the shape's origin sits relative to the object, in metres along
// the object's own axes (the collider's centre, already scaled).
struct ColliderShape {
    std::shared_ptr<btCollisionShape> shape;
    std::shared_ptr<const void> data;
    Vec3 offset{0, 0, 0};
};

class Collider : public Component {
public:
    static void describe(TypeBuilder<Collider>& t);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    // Shape centre in the object's local units.
    Vec3 center() const { return center_; }
    void setCenter(const Vec3& c);
    // Bullet multiplies the frictions of the two colliders in contact.
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The body this collider belongs to, nullptr for static geometry (as of the last step).
    RigidBody* attachedRigidBody() const;

    // Builds the shape for an object of this world scale; false (after one log line) when the
    // collider's data cannot make a shape.
    virtual bool buildShape(const Vec3& lossyScale, ColliderShape& out) const = 0;
    // Shapes that only static world geometry may use (meshes, terrain, planes).
    virtual bool staticOnly() const { return false; }

    void onActivate() override;
    void onDeactivate() override;

protected:
    // Tells the simulation the shape must be built again.
    void shapeChanged();

private:
    friend class PhysicsSystem;
    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    PhysicsSystem* system_ = nullptr;
    void* record_ = nullptr;  // the system's bookkeeping while in the simulation
};

}  // namespace eng
