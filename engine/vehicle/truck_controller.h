#pragma once
// A wheeled vehicle on Bullet's raycast vehicle, tuned for heavy trucks. Needs a RigidBody and
// colliders on the same object; the wheels are child objects named in `wheels`. Each wheel
// object sits where the wheel's centre is with the suspension at its rest length; its hard
// point (where the suspension ray starts) is suspensionRestLength above it. The controller
// moves and turns the wheel objects every frame (spin, steering, suspension): visual only.
// The truck's RigidBody takes its centre of mass from `centerOfMass`.
//
// Driving: throttle > 0 drives forwards up to maxSpeed; throttle < 0 brakes while the truck
// still rolls forwards and reverses (up to maxReverseSpeed) once it has stopped; brake > 0
// brakes every wheel unless a negative throttle is reversing the truck. The handbrake locks
// the rear (non-front) wheels and lets them slide sideways.
//
// The engine: engineTorque is the most torque at the driven wheels, in first gear at the peak
// of the torque curve. Each of `gears` gears spans up to its share of maxSpeed; higher gears
// give less torque (topGearShare of it in the top gear), a shift takes shiftTime with little
// drive, and the drive fades to none just before maxSpeed. Air drag grows with the square of
// the speed. So the truck pulls hard from rest and creeps up to its top speed, and a heavier
// truck (or load) accelerates and brakes more slowly.
//
// Tyres: past peakSlipAngle a wheel's grip falls off towards slideGrip of it, so a hard turn
// can slide; a wheel that runs at a slip angle drags against the motion (scrub) in proportion
// to its load and the sine of the angle, so hard turns cost speed.
//
// Driver input: every frame the controller asks its input source (a class-wide callback the
// game installs) for the three driver values x (steer -1..1), y (-1..1) and h (0..1) and sets
//   throttle = y (negative reverses), brake = clamp(-y, 0, 1), steering = x, handbrake = h.
// With no source installed, or with `useDriverInput` off, the inputs stay as code set them.
//
// Collision report: when the truck starts touching a collider, the listener hears the length of
// the relative velocity (m/s) if the collision has a contact point, reaches `minCollisionForce`
// and the other object is not tagged "Cargo". An object that the truck meets with several of
// its colliders is reported once: in the same step, or while another part still touches it. A
// reported hit also plays `crashSound`, louder for a harder hit (full at fullCrashSpeed).
//
// Sound: `engineSound` (a looping source) plays while the truck is active; its pitch follows
// the revs and its volume the engine's load.
//
// Wheel rays skip the truck's own colliders and everything below it, objects with `ignoredTag`,
// triggers and the layers default ray casts skip.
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
    // 0..1: how hard the engine works (the throttle it is given, less while shifting).
    float engineLoad() const;
    // Current gear, 1-based (1 while reversing).
    int gear() const;
    // 0..1: how much the tyres slide (0 all gripping), for the skid sound.
    float skid() const;
    int wheelCount() const;
    bool wheelGrounded(int index) const;
    // Current steering angle of the front wheels, degrees (+ right).
    float steerAngle() const;

    btRaycastVehicle* bulletVehicle() const;

    // Tuning (content fields; see describe()).
    float minCollisionForce = 2;       // m/s
    std::string ignoredTag;            // neither a hit nor under a wheel; empty: no tag is
    bool useDriverInput = true;
    float brakeTorque = 6000;          // N·m per wheel at full brake
    float handbrakeTorque = 20000;     // N·m per rear wheel
    float handbrakeGrip = 0.5f;        // share of the rear wheels' grip left with the handbrake on
    float rollingResistance = 0.015f;  // share of the weight that slows a coasting truck
    float maxReverseSpeed = 20;        // km/h
    float maxSteerAngle = 35;          // degrees at standstill
    float highSpeedSteerAngle = 6;     // degrees at maxSpeed
    float steerSpeed = 90;             // degrees per second the front wheels turn; 0: at once
    float wheelRadius = 0.5f;          // m
    float suspensionRestLength = 0.35f;  // m
    float suspensionTravel = 0.25f;    // m, each way
    float suspensionStiffness = 40;    // Bullet's per-unit-mass stiffness (1/s² per wheel)
    float suspensionDamping = 4;       // relaxation, per unit mass (1/s)
    float suspensionCompression = 6;   // per unit mass (1/s)
    float maxSuspensionForce = 0;      // N per wheel; 0: the truck's whole weight
    float frictionSlip = 1.4f;         // tyre grip: the sideways force a wheel holds per unit load
    float rollInfluence = 0.1f;        // 0: no roll from wheel forces (anti-roll), 1: full
    float antiRoll = 0.5f;             // anti-roll bars' rate as a share of a wheel's spring rate
    Vec3 centerOfMass{0, -0.6f, 0};    // m, object axes: a low centre of mass keeps it upright
    int gears = 4;                     // forward gears
    float topGearShare = 0.35f;        // torque in the top gear as a share of the first gear's
    float shiftTime = 0.3f;            // s with little drive while a gear changes
    float airDrag = 3;                 // N per (m/s)²
    float peakSlipAngle = 8;           // degrees: a tyre's grip is largest up to this slip angle
    float slideGrip = 0.7f;            // share of the grip left well past the peak slip angle
    float scrub = 1.0f;                // drag against the motion per unit load × sin(slip angle)
    std::vector<Ref<GameObject>> wheels;  // visual wheel objects; positions give the hard points
    // Steer; the others are driven and take the handbrake. Empty (or not one entry per wheel):
    // the wheels ahead of the middle of the wheel base steer.
    std::vector<bool> frontWheels;
    Ref<AudioSource> engineSound;
    Ref<AudioSource> crashSound;
    float minEnginePitch = 0.6f;       // at idle
    float maxEnginePitch = 1.6f;       // at the top of a gear's revs
    float minEngineVolume = 0.35f;     // idling or coasting
    float maxEngineVolume = 1;         // pulling at full throttle
    float fullCrashSpeed = 15;         // m/s: the crash sound plays at full volume from this hit on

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
    friend struct Impl;
    Impl* impl_ = nullptr;  // owned; made in onCreate

    bool attach();
    void detach();
    void drive(float dt);
    void settle();
    float engineForce(float speedShare, float dt);
    void readDriverInput();
    void placeWheels();
    void noteTouching();
};

}  // namespace eng
