#pragma once
// A wheeled vehicle on Bullet's raycast vehicle, tuned for heavy trucks. Needs a RigidBody and
// colliders on the same object; the wheels are child objects named in `wheels`.
//
// Driver input: every frame the controller asks its input source (a class-wide callback the
// game installs) for the three driver values x (steer -1..1), y (-1..1) and h (0..1) and sets
//   throttle = y (negative reverses), brake = clamp(-y, 0, 1), steering = x, handbrake = h.
// With no source installed, or with `useDriverInput` off, the inputs stay as code set them.
//
// Collision report: when the truck starts touching a collider, the listener hears the length of
// the relative velocity (m/s) if the collision has a contact point, reaches `minCollisionForce`
// and the other object is not tagged "Cargo".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

class btRaycastVehicle;

namespace eng {

class AudioSource;
class GameObject;
class RigidBody;

struct DriverInput {
    float x = 0;  // steering, -1 full left .. +1 full right
    float y = 0;  // throttle (+) and brake (-)
    float h = 0;  // handbrake 0..1
};

class TruckController : public Component {
public:
    using InputSource = std::function<DriverInput()>;
    using CollisionListener = std::function<void(float relativeSpeed)>;

    static void describe(TypeBuilder<TruckController>& t);
    ~TruckController() override;

    // Class-wide: where every controller takes its driver input from (empty: none).
    static void setInputSource(InputSource source);
    static bool hasInputSource();

    void setCollisionListener(CollisionListener listener);

    // km/h: magnitude of the body's velocity, never negative (also while reversing).
    float speed() const;
    // km/h; the engine gives no more torque at or above it.
    float maxSpeed() const { return maxSpeed_; }
    void setMaxSpeed(float kmh);
    // N·m at the driven wheels in total.
    float engineTorque() const { return engineTorque_; }
    void setEngineTorque(float nm);
    RigidBody* rigidBody() const;

    // The inputs as the last input step left them.
    float throttleInput() const { return throttle_; }
    float brakeInput() const { return brake_; }
    float steerInput() const { return steer_; }
    float handbrakeInput() const { return handbrake_; }
    void setInputs(float throttle, float brake, float steer, float handbrake);

    // Fraction 0..1 of the engine's rev range, for the engine sound's pitch.
    float engineRpmFraction() const;
    int wheelCount() const;
    bool wheelGrounded(int index) const;
    // Current steering angle of the front wheels, degrees (+ right).
    float steerAngle() const;

    btRaycastVehicle* bulletVehicle() const;

    // Tuning (content fields; see describe()).
    float minCollisionForce = 2;       // m/s
    bool useDriverInput = true;
    float brakeTorque = 12000;         // N·m per wheel at full brake
    float handbrakeTorque = 20000;     // N·m per rear wheel
    float maxSteerAngle = 35;          // degrees at standstill
    float highSpeedSteerAngle = 8;     // degrees at maxSpeed
    float wheelRadius = 0.5f;          // m
    float suspensionRestLength = 0.35f;
    float suspensionTravel = 0.25f;    // m, each way
    float suspensionStiffness = 40;    // Bullet's per-unit-mass stiffness
    float suspensionDamping = 4;       // relaxation
    float suspensionCompression = 6;
    float frictionSlip = 2.2f;
    float rollInfluence = 0.1f;        // 0: no roll from wheel forces (anti-roll), 1: full
    float antiRoll = 0.5f;             // share of the roll moment an anti-roll bar takes back
    Vec3 centerOfMass{0, -0.6f, 0};    // m, object axes: a low centre of mass keeps it upright
    std::vector<Ref<GameObject>> wheels;  // visual wheel objects; positions give the hard points
    std::vector<bool> frontWheels;        // steer; the others are driven and take the handbrake
    Ref<AudioSource> engineSound;
    Ref<AudioSource> crashSound;
    float minEnginePitch = 0.6f;
    float maxEnginePitch = 1.6f;

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onCollisionEnter(const Collision& collision) override;
    void onDestroy() override;

private:
    float maxSpeed_ = 90;
    float engineTorque_ = 6000;
    float throttle_ = 0, brake_ = 0, steer_ = 0, handbrake_ = 0;
    CollisionListener listener_;
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace eng
