#pragma once
// A simulated body bound to its object's transform. Its shape is made of the colliders on its
// object and below it (down to any child with a body of its own).
//
// Dynamic: the simulation moves it and writes the placement back after each step, also when
// it sits under a moving parent (cargo on a truck bed rides only by friction). Kinematic: it
// follows its transform exactly, parent included, and pushes dynamic bodies out of its way.
// Setting its transform from code teleports it; see PhysicsSystem for what a teleport keeps.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btRigidBody;

namespace eng {

class PhysicsSystem;

class RigidBody : public Component {
public:
    // Bit values as content files write them.
    enum Constraint : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
    enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

    static void describe(TypeBuilder<RigidBody>& t);
    ~RigidBody() override;

    // kg; a mass of 0 or below is refused with a log line.
    float mass() const { return mass_; }
    // More than 0 and at most kMaxMass: far heavier bodies make the solver's impulses overflow.
    void setMass(float kg);
    static constexpr float kMaxMass = 1e6f;
    // World velocity of the centre of mass, m/s.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // World angular velocity, rad/s.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // Exponential slowing per second: velocity shrinks by e^(-drag * t).
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);

    // Frozen axes (world axes) neither move nor turn; freezing stops any motion on them.
    int constraints() const { return constraints_; }
    void setConstraints(int constraintBits);
    void freezeAll() { setConstraints(FreezeAll); }
    void releaseAll() { setConstraints(None); }

    // Continuous collision for small fast bodies: above this motion per step (m) the body is
    // swept as a sphere of the given radius so that it cannot pass through thin floors. 0: off.
    float ccdMotionThreshold() const { return ccdMotionThreshold_; }
    void setCcdMotionThreshold(float metres);
    float ccdSweptSphereRadius() const { return ccdSweptSphereRadius_; }
    void setCcdSweptSphereRadius(float metres);

    // Centre of mass in metres along the object's own axes (a truck lowers it).
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vec3& local);

    // Force and Acceleration act over the next step; Impulse and VelocityChange at once.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    // Velocity of a world point moving with the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    bool isSleeping() const;
    void wakeUp();

    // The Bullet body while the object takes part in the simulation, else nullptr.
    btRigidBody* bulletBody() const { return body_; }

    void onActivate() override;
    void onDeactivate() override;

private:
    friend class PhysicsSystem;
    void applyDamping() const;
    void applyFactors() const;
    void applyGravity() const;

    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    int constraints_ = None;
    float ccdMotionThreshold_ = 0;
    float ccdSweptSphereRadius_ = 0;
    Vec3 centerOfMass_{0, 0, 0};
    // Velocities held while the body is out of the simulation, given to it when it joins.
    Vec3 pendingVelocity_{0, 0, 0};
    Vec3 pendingAngularVelocity_{0, 0, 0};

    PhysicsSystem* system_ = nullptr;
    void* record_ = nullptr;
    btRigidBody* body_ = nullptr;
};

}  // namespace eng
