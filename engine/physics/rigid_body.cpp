/*
 * Keeps a rigid body's settings and passes them to Bullet. Activation hands the component to the
 * PhysicsSystem. Settings stay in members, so they can be changed with or without a Bullet body;
 * when body_ exists, most are applied to it directly, while mass, kinematic state and centre of
 * mass are reported to the system. Without body_, velocities gather in the pending fields, which
 * the getters then return. Calls that change the motion wake the body, because Bullet does not
 * move a sleeping one.
 */
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_system.h"

namespace eng {

namespace {
// Bullet's damping is the fraction of velocity lost per second.
float dampingOf(float drag) { return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f; }

// & binds tighter than ?:, so each axis tests its own bit. FreezePositionY alone gives (1, 0, 1).
btVector3 linearFactorOf(int bits) {
    return btVector3(bits & RigidBody::FreezePositionX ? 0 : 1, bits & RigidBody::FreezePositionY ? 0 : 1,
                     bits & RigidBody::FreezePositionZ ? 0 : 1);
}
btVector3 angularFactorOf(int bits) {
    return btVector3(bits & RigidBody::FreezeRotationX ? 0 : 1, bits & RigidBody::FreezeRotationY ? 0 : 1,
                     bits & RigidBody::FreezeRotationZ ? 0 : 1);
}
}  // namespace

RigidBody::~RigidBody() = default;

void RigidBody::onActivate() {
    if (auto* sys = world().system<PhysicsSystem>()) sys->addBody(*this);
}

void RigidBody::onDeactivate() {
    // Uses the remembered system rather than looking it up again; once it is cleared, later
    // setters only store their values.
    if (system_) system_->removeBody(*this);
    system_ = nullptr;
}

void RigidBody::setMass(float kg) {
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    // addForce divides by mass_, so zero must not get in.
    if (!(kg > 0 && kg <= kMaxMass)) {
        log::error("RigidBody on '", gameObject().path(), "': mass ", kg, " kg refused, it stays ", mass_, " kg");
        return;
    }
    mass_ = kg;
    if (system_) system_->bodyMassChanged(*this);
}

Vec3 RigidBody::velocity() const { return body_ ? bt::vec(body_->getLinearVelocity()) : pendingVelocity_; }

void RigidBody::setVelocity(const Vec3& v) {
    if (!body_) {
        pendingVelocity_ = v;
        return;
    }
    // Bullet does not apply the factor to a velocity set directly. With Y frozen, (3, 2, 0)
    // becomes (3, 0, 0).
    body_->setLinearVelocity(bt::vec(v) * body_->getLinearFactor());
    // Setting zero does not wake the body, so one at rest can be told to stop and sleep on.
    if (v != Vec3(0)) body_->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return body_ ? bt::vec(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!body_) {
        pendingAngularVelocity_ = w;
        return;
    }
    body_->setAngularVelocity(bt::vec(w) * body_->getAngularFactor());
    if (w != Vec3(0)) body_->activate(true);
}

void RigidBody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (system_) system_->bodyChanged(*this);
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    applyGravity();
}

void RigidBody::applyGravity() const {
    if (!body_ || !system_) return;
    int flags = body_->getFlags();
    if (useGravity_) {
        body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(bt::vec(system_->gravity()));
    } else {
        // The flag keeps the Bullet world from giving the body its own gravity again; the zero
        // below clears what the body already holds. Both are needed.
        body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    body_->activate(true);
}

void RigidBody::setDrag(float perSecond) {
    drag_ = perSecond < 0 ? 0 : perSecond;
    applyDamping();
}

void RigidBody::setAngularDrag(float perSecond) {
    angularDrag_ = perSecond < 0 ? 0 : perSecond;
    applyDamping();
}

void RigidBody::applyDamping() const {
    // A drag of 1 gives damping of about 0.632, so after one second the body keeps 0.368 of its
    // speed, which is exp(-1).
    if (body_) body_->setDamping(dampingOf(drag_), dampingOf(angularDrag_));
}

void RigidBody::setConstraints(int bits) {
    constraints_ = bits & FreezeAll;
    applyFactors();
}

void RigidBody::applyFactors() const {
    if (!body_) return;
    const btVector3 lin = linearFactorOf(constraints_);
    const btVector3 ang = angularFactorOf(constraints_);
    body_->setLinearFactor(lin);
    body_->setAngularFactor(ang);
    // A frozen axis stops at once, as if held.
    body_->setLinearVelocity(body_->getLinearVelocity() * lin);
    body_->setAngularVelocity(body_->getAngularVelocity() * ang);
    body_->activate(true);
}

void RigidBody::setCcdMotionThreshold(float metres) {
    // Negative input becomes 0, and a zero threshold turns Bullet's continuous collision check
    // off.
    ccdMotionThreshold_ = metres < 0 ? 0 : metres;
    if (body_) body_->setCcdMotionThreshold(ccdMotionThreshold_);
}

void RigidBody::setCcdSweptSphereRadius(float metres) {
    ccdSweptSphereRadius_ = metres < 0 ? 0 : metres;
    if (body_) body_->setCcdSweptSphereRadius(ccdSweptSphereRadius_);
}

void RigidBody::setCenterOfMass(const Vec3& local) {
    centerOfMass_ = local;
    // Bullet puts a body's origin at its centre of mass, so this is left to the system rather than
    // set on body_.
    if (system_) system_->bodyChanged(*this);
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (!body_) {
        // Out of the simulation only the immediate kinds have somewhere to go.
        if (mode == ForceMode::Impulse) pendingVelocity_ += force / mass_;
        // Force and Acceleration act over a step, so without a body they are dropped. An impulse
        // of 10 on 5 kg, handled above, adds 2 m/s.
        if (mode == ForceMode::VelocityChange) pendingVelocity_ += force;
        return;
    }
    const btVector3 f = bt::vec(force);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(f); break;
        // Bullet divides by mass, so multiplying first cancels it: 2 m/s² on 1000 kg is applied as
        // 2000 N.
        case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body_->applyCentralImpulse(f * mass_); break;
    }
    body_->activate(true);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!body_) {
        // An impulse would need the inertia, which only a Bullet body has, so just the direct
        // change of spin is kept.
        if (mode == ForceMode::VelocityChange) pendingAngularVelocity_ += torque;
        return;
    }
    const btVector3 t = bt::vec(torque);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(t); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Through the inertia, so that every body turns alike whatever its mass.
            const btMatrix3x3& inv = body_->getInvInertiaTensorWorld();
            // A body that cannot turn has a zero inverse inertia, which has no inverse, so the
            // torque becomes zero. Otherwise, with an inertia of 50, a wanted change of 2 rad/s
            // becomes an impulse of 100.
            const btVector3 scaled = inv.determinant() != 0 ? inv.inverse() * t : btVector3(0, 0, 0);
            if (mode == ForceMode::Acceleration)
                body_->applyTorque(scaled);
            else
                body_->applyTorqueImpulse(scaled);
            break;
        }
    }
    body_->activate(true);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!body_) {
        // Without a body there is no centre of mass to measure from, so the point is ignored and
        // no spin results.
        addForce(force, mode);
        return;
    }
    // The lever arm starts at the centre of mass, not the object's position: 10 N across a 2 m arm
    // turns with 20 N·m.
    const btVector3 rel = bt::vec(worldPoint) - body_->getCenterOfMassPosition();
    btVector3 f = bt::vec(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body_->applyForce(f, rel);
    else
        body_->applyImpulse(f, rel);
    body_->activate(true);
}

Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const {
    // Pending spin is left out here. With a body, spin adds its share: 2 rad/s about Y gives a
    // point 3 m along X another -6 m/s along Z.
    if (!body_) return pendingVelocity_;
    return bt::vec(body_->getVelocityInLocalPoint(bt::vec(worldPoint) - body_->getCenterOfMassPosition()));
}

bool RigidBody::isSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::wakeUp() {
    if (body_) body_->activate(true);
}

}  // namespace eng
