/*
 * Links a collider to the physics system while it is active: activation registers it, setters in
 * between mark it for rebuilding through shapeChanged, and deactivation withdraws it.
 */
#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace eng {

Collider::~Collider() = default;

void Collider::onActivate() {
    if (auto* sys = world().system<PhysicsSystem>()) sys->addCollider(*this);
}

void Collider::onDeactivate() {
    if (system_) system_->removeCollider(*this);
    // removeCollider clears record_ but leaves this pointer set.
    system_ = nullptr;
}

void Collider::shapeChanged() {
    if (system_) system_->colliderChanged(*this);
}

void Collider::setTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::setFriction(float f) {
    friction_ = f < 0 ? 0 : f;
    // Friction is copied into the Bullet object when it is built, so a new value needs a rebuild.
    shapeChanged();
}

void Collider::setBounciness(float b) {
    bounciness_ = b < 0 ? 0 : (b > 1 ? 1 : b);
    shapeChanged();
}

RigidBody* Collider::attachedRigidBody() const { return system_ ? system_->ownerOf(*this) : nullptr; }

}  // namespace eng
