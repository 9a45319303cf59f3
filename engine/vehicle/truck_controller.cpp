#include "engine/vehicle/truck_controller.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/raycast.h"
#include "engine/physics/rigid_body.h"

namespace eng {

namespace {

constexpr float kKmh = 3.6f;  // km/h per m/s
// Below this forward speed (m/s) a negative throttle reverses instead of braking.
constexpr float kStoppedSpeed = 0.5f;
// A held truck moving slower than this (m/s, rad/s) after a step is at rest: what is left is
// the springs settling.
constexpr float kRestSpeed = 0.05f;
constexpr float kRestSpin = 0.05f;

TruckController::InputSource& inputSource() {
    static TruckController::InputSource source;
    return source;
}

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

bool isBelow(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

}  // namespace

struct TruckController::Impl {
    // The suspension rays: the engine's ray cast with a filter that keeps the truck from riding
    // on itself, its cargo or a trigger volume.
    struct WheelRay : btVehicleRaycaster {
        TruckController* owner = nullptr;
        PhysicsSystem* system = nullptr;
        physics::RaycastFilter filter;

        void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
            const Vec3 a = bt::vec(from), b = bt::vec(to);
            const float length = glm::length(b - a);
            if (!(length > 0)) return nullptr;
            RaycastHit hit;
            if (!system->raycast(a, b - a, length, hit, filter)) return nullptr;
            result.m_hitPointInWorld = bt::vec(hit.point);
            result.m_hitNormalInWorld = bt::vec(hit.normal);
            result.m_distFraction = hit.distance / length;
            return hit.collider;  // only tested for null: Bullet drives on its fixed body
        }
    };

    // The body may have left the simulation since the last step; then it is not touched.
    static bool drivable(const TruckController& owner, const btRigidBody* chassis) {
        const RigidBody* rb = owner.rigidBody();
        return rb && rb->bulletBody() == chassis && chassis->getInvMass() != 0;
    }

    // Bullet's vehicle, with our driving logic, run at the start of each step (a pre-step
    // action): the wheels' forces go into the step's integration, so a truck held by its
    // springs moves, and reads, as still.
    struct Vehicle : btRaycastVehicle {
        Vehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* ray, TruckController* o)
            : btRaycastVehicle(tuning, chassis, ray), owner(o) {}
        void updateAction(btCollisionWorld*, btScalar step) override {
            if (drivable(*owner, getRigidBody())) owner->drive(step);
        }
        TruckController* owner;
    };

    // After each step's integration (a world action): a held truck that is barely moving is
    // set at rest, so that its speed reads exactly 0.
    struct Rest : btActionInterface {
        TruckController* owner = nullptr;
        void updateAction(btCollisionWorld*, btScalar) override {
            if (owner->impl_->vehicle && drivable(*owner, owner->impl_->chassis)) owner->settle();
        }
        void debugDraw(btIDebugDraw*) override {}
    };

    struct Wheel {
        Ref<GameObject> object;
        Vec3 restPosition{0};  // wheel centre at rest length, m along the truck's axes
        Quat restRotation{1, 0, 0, 0};  // relative to the truck
        bool front = false;
        int partner = -1;  // the wheel across the same axle, for the anti-roll bar
        float spin = 0;    // degrees about the axle
    };

    PhysicsSystem* system = nullptr;
    btRigidBody* chassis = nullptr;
    WheelRay ray;
    std::unique_ptr<Vehicle> vehicle;
    std::vector<Wheel> wheels;
    std::vector<GameObject*> wheelSource;  // `wheels` as the vehicle was built from it
    bool reportedNoBody = false;
    bool reportedWheels = false;
    float steerAngle = 0;  // degrees, + right
    Rest rest;
    // The last step found the truck standing, its brakes and tyres holding it where it is.
    bool held = false;
    float rpm = 0;
    float load = 0;
    float skid = 0;
    int gear = 0;          // 0-based forward gear
    float shiftLeft = 0;   // s until the gear change in progress is done
    uint64_t step = 0;  // physics steps seen
    uint64_t reportStep = UINT64_MAX;
    // Generation-checked, so that an object gone since (a cargo item removed, a pooled car
    // despawned) is never mistaken for a new one in its place.
    std::vector<Ref<GameObject>> reportedThisStep;
    // Objects the truck touched with any of its colliders as this step began: a part of the
    // truck meeting one of them a step after another part did is the same crash.
    std::vector<Ref<GameObject>> touchingBefore;

    static bool holds(const std::vector<Ref<GameObject>>& list, const GameObject* o) {
        return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.get() == o; });
    }
};

// ---------------------------------------------------------------- class-wide input

void TruckController::setInputSource(InputSource source) { inputSource() = std::move(source); }
bool TruckController::hasInputSource() { return static_cast<bool>(inputSource()); }

// ---------------------------------------------------------------- lifecycle

TruckController::~TruckController() {
    detach();
    delete impl_;
}

void TruckController::onCreate() {
    if (!impl_) impl_ = new Impl;
}

void TruckController::onActivate() {
    if (!impl_) impl_ = new Impl;
    // The vehicle is built at the first physics step, when the body is in the simulation.
}

void TruckController::onDeactivate() { detach(); }

void TruckController::onDestroy() { detach(); }

void TruckController::setCollisionListener(CollisionListener listener) { listener_ = std::move(listener); }

RigidBody* TruckController::rigidBody() const { return gameObject().getComponent<RigidBody>(); }

btRaycastVehicle* TruckController::bulletVehicle() const { return impl_ ? impl_->vehicle.get() : nullptr; }

void TruckController::setMaxSpeed(float kmh) {
    if (!(kmh > 0) || !std::isfinite(kmh)) {
        log::error("TruckController on '", gameObject().path(), "': maximum speed ", kmh, " km/h refused, it stays ",
                   maxSpeed_);
        return;
    }
    maxSpeed_ = kmh;
}

void TruckController::setEngineTorque(float nm) {
    if (!(nm >= 0) || !std::isfinite(nm)) {
        log::error("TruckController on '", gameObject().path(), "': engine torque ", nm, " N·m refused, it stays ",
                   engineTorque_);
        return;
    }
    engineTorque_ = nm;
}

void TruckController::setInputs(float throttle, float brake, float steer, float handbrake) {
    throttle_ = math::clamp(finiteOr0(throttle), -1, 1);
    brake_ = math::clamp01(finiteOr0(brake));
    steer_ = math::clamp(finiteOr0(steer), -1, 1);
    handbrake_ = math::clamp01(finiteOr0(handbrake));
}

float TruckController::speed() const {
    const RigidBody* rb = rigidBody();
    if (!rb) return 0.0f;
    return glm::length(rb->velocity()) * kKmh;
}

float TruckController::engineRpmFraction() const { return impl_ ? impl_->rpm : 0.0f; }
float TruckController::engineLoad() const { return impl_ ? impl_->load : 0.0f; }
int TruckController::gear() const { return impl_ ? impl_->gear + 1 : 1; }
float TruckController::skid() const { return impl_ ? impl_->skid : 0.0f; }

int TruckController::wheelCount() const { return impl_ ? static_cast<int>(impl_->wheels.size()) : 0; }

bool TruckController::wheelGrounded(int index) const {
    if (!impl_ || !impl_->vehicle || index < 0 || index >= impl_->vehicle->getNumWheels()) return false;
    return impl_->vehicle->getWheelInfo(index).m_raycastInfo.m_isInContact;
}

float TruckController::steerAngle() const { return impl_ ? impl_->steerAngle : 0.0f; }

// ---------------------------------------------------------------- building the vehicle

bool TruckController::attach() {
    Impl& im = *impl_;
    RigidBody* rb = rigidBody();
    PhysicsSystem* sys = world().system<PhysicsSystem>();
    if (!rb || !sys) {
        if (!im.reportedNoBody)
            log::error("TruckController on '", gameObject().path(), "' needs a RigidBody and a PhysicsSystem; it does not drive");
        im.reportedNoBody = true;
        return false;
    }
    if (rb->isKinematic()) return false;
    if (rb->centerOfMass() != centerOfMass) rb->setCenterOfMass(centerOfMass);
    sys->sync();  // builds the body (or rebuilds it about the new centre of mass)
    btRigidBody* chassis = rb->bulletBody();
    if (!chassis) return false;

    // Wheels: their rest placement is taken the first time each one is seen, before the
    // controller has moved it.
    std::vector<Impl::Wheel> built;
    std::vector<GameObject*> source;
    const Transform& t = transform();
    const Quat toTruck = glm::inverse(t.rotation());
    for (const Ref<GameObject>& ref : wheels) {
        GameObject* w = ref.get();
        source.push_back(w);
        if (!w || !isBelow(w->parent(), &gameObject())) {
            if (!im.reportedWheels)
                log::error("TruckController on '", gameObject().path(), "': wheel ", built.size() + 1,
                           w ? " is not below the truck" : " is missing", "; it is left out");
            im.reportedWheels = true;
            continue;
        }
        Impl::Wheel wheel;
        auto known = std::find_if(im.wheels.begin(), im.wheels.end(), [w](const Impl::Wheel& k) { return k.object.get() == w; });
        if (known != im.wheels.end()) {
            wheel = *known;
        } else {
            wheel.object = w;
            wheel.restPosition = toTruck * (w->transform().position() - t.position());
            wheel.restRotation = toTruck * w->transform().rotation();
        }
        built.push_back(wheel);
    }
    if (built.empty()) {
        if (!im.reportedWheels)
            log::error("TruckController on '", gameObject().path(), "' has no wheels; it does not drive");
        im.reportedWheels = true;
    }
    // Which wheels steer: as listed, else those ahead of the middle of the wheel base.
    const bool listed = frontWheels.size() == wheels.size() && built.size() == wheels.size();
    if (!frontWheels.empty() && !listed && !im.reportedWheels) {
        log::warn("TruckController on '", gameObject().path(), "': frontWheels has ", frontWheels.size(),
                  " entries for ", wheels.size(), " wheels; the wheels ahead of the middle steer");
        im.reportedWheels = true;
    }
    float minZ = 0, maxZ = 0;
    for (size_t i = 0; i < built.size(); ++i) {
        const float z = built[i].restPosition.z;
        minZ = i == 0 ? z : std::min(minZ, z);
        maxZ = i == 0 ? z : std::max(maxZ, z);
    }
    const float middle = (minZ + maxZ) * 0.5f;
    for (size_t i = 0; i < built.size(); ++i) {
        built[i].front = listed ? bool(frontWheels[i]) : built[i].restPosition.z > middle + 1e-3f;
        built[i].partner = -1;
    }
    // Anti-roll partners: the nearest wheel along the truck on the other side.
    for (size_t i = 0; i < built.size(); ++i) {
        float best = 1e9f;
        for (size_t j = 0; j < built.size(); ++j) {
            if (i == j || (built[i].restPosition.x > 0) == (built[j].restPosition.x > 0)) continue;
            const float dz = std::fabs(built[i].restPosition.z - built[j].restPosition.z);
            if (dz < best && dz < 0.5f) {
                best = dz;
                built[i].partner = static_cast<int>(j);
            }
        }
    }

    im.system = sys;
    im.chassis = chassis;
    im.ray.owner = this;
    im.ray.system = sys;
    im.ray.filter = {};
    im.ray.filter.ignoreBody = rb;
    GameObject* truck = &gameObject();
    // Reads the tag live: the filter lives in impl_, which this controller owns.
    im.ray.filter.accept = [this, truck](const Collider& c) {
        const GameObject& o = c.gameObject();
        return (ignoredTag.empty() || o.tag() != ignoredTag) && !isBelow(&o, truck);
    };
    im.wheels = std::move(built);
    im.wheelSource = std::move(source);

    btRaycastVehicle::btVehicleTuning tuning;
    im.vehicle = std::make_unique<Impl::Vehicle>(tuning, chassis, &im.ray, this);
    im.vehicle->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward, as the engine's axes
    for (const Impl::Wheel& w : im.wheels) {
        const Vec3 hardPoint = w.restPosition + Vec3(0, suspensionRestLength, 0) - centerOfMass;
        // An axle along -x makes Bullet's forward +z and a positive steering value turn right.
        im.vehicle->addWheel(bt::vec(hardPoint), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspensionRestLength,
                             wheelRadius, tuning, w.front);
    }
    sys->addPreStepAction(im.vehicle.get());
    im.rest.owner = this;
    im.held = false;
    sys->dynamicsWorld().addAction(&im.rest);
    // One truck: it stays awake rather than risk sleeping with its wheels in the air.
    chassis->forceActivationState(DISABLE_DEACTIVATION);
    return true;
}

void TruckController::detach() {
    if (!impl_ || !impl_->vehicle) return;
    Impl& im = *impl_;
    // The system outlives every object of its world, so it is still there.
    im.system->removePreStepAction(im.vehicle.get());
    im.system->dynamicsWorld().removeAction(&im.rest);
    im.vehicle.reset();
    im.chassis = nullptr;
    im.held = false;
}

void TruckController::onPhysicsStep() {
    if (!impl_) return;
    Impl& im = *impl_;
    ++im.step;
    RigidBody* rb = rigidBody();
    const bool changed = !rb || rb->bulletBody() != im.chassis || rb->isKinematic() ||
                         rb->centerOfMass() != centerOfMass || im.system != world().system<PhysicsSystem>();
    bool wheelsChanged = im.wheelSource.size() != wheels.size();
    for (size_t i = 0; !wheelsChanged && i < wheels.size(); ++i) wheelsChanged = im.wheelSource[i] != wheels[i].get();
    if (im.vehicle && (changed || wheelsChanged)) detach();
    if (!im.vehicle) attach();
    noteTouching();
}

void TruckController::noteTouching() {
    Impl& im = *impl_;
    im.touchingBefore.clear();
    if (!im.chassis || !im.system) return;
    btDispatcher* dispatcher = im.system->dynamicsWorld().getDispatcher();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const bool first = m->getBody0() == im.chassis;
        if (!first && m->getBody1() != im.chassis) continue;
        const btManifoldPoint& p = m->getContactPoint(0);
        Collider* other = first ? im.system->colliderOf(m->getBody1(), p.m_index1)
                                      : im.system->colliderOf(m->getBody0(), p.m_index0);
        if (!other) continue;
        GameObject* o = &other->gameObject();
        if (!Impl::holds(im.touchingBefore, o)) im.touchingBefore.emplace_back(o);
    }
}

// ---------------------------------------------------------------- driving

void TruckController::drive(float dt) {
    Impl& im = *impl_;
    btRaycastVehicle& v = *im.vehicle;
    btRigidBody& chassis = *im.chassis;
    RigidBody& rb = *rigidBody();
    const int n = v.getNumWheels();
    if (n == 0 || !(dt > 0)) return;

    const Vec3 velocity = bt::vec(chassis.getLinearVelocity());
    const Vec3 forward = bt::vec(chassis.getWorldTransform().getBasis().getColumn(2));
    const float along = glm::dot(velocity, forward);  // m/s, + forwards
    const float speedMs = glm::length(velocity);
    const float mass = rb.mass();
    const float gravity = glm::length(im.system->gravity());

    // Steering: the lock narrows from maxSteerAngle at rest to highSpeedSteerAngle at maxSpeed.
    const float lock = math::lerp(maxSteerAngle, highSpeedSteerAngle, speedMs * kKmh / maxSpeed_);
    const float target = steer_ * lock;
    if (steerSpeed > 0) {
        const float stepMax = steerSpeed * dt;
        im.steerAngle += math::clamp(target - im.steerAngle, -stepMax, stepMax);
    } else {
        im.steerAngle = target;
    }
    im.steerAngle = math::clamp(im.steerAngle, -lock, lock);

    // Engine force (N, all driven wheels together) and the share of full brake.
    float force = 0;
    float braking = brake_;
    const float radius = std::max(wheelRadius, 0.05f);
    const float full = engineTorque_ / radius;
    const float share = std::fabs(along) * kKmh / maxSpeed_;  // of the top speed
    const float drive = engineForce(share, dt);  // N at full throttle in the current gear
    if (throttle_ > 0) {
        // No more than takes the truck to its maximum speed within this step.
        const float gap = maxSpeed_ / kKmh - speedMs;
        force = gap > 0 ? std::min(throttle_ * drive, mass * gap / dt) : 0.0f;
    } else if (throttle_ < 0) {
        if (along > kStoppedSpeed) {
            braking = std::max(braking, -throttle_);
        } else {
            const float gap = maxReverseSpeed / kKmh - speedMs;
            const float reverse = full * math::clamp01(gap / 2);  // fades out over the last 2 m/s
            force = gap > 0 ? -std::min(-throttle_ * reverse, mass * gap / dt) : 0.0f;
            braking = 0;  // the brake input that comes with a negative throttle
        }
    }
    if (braking > 0) force = 0;
    const float wantLoad = force > 0 ? throttle_ * (im.shiftLeft > 0 ? 0.3f : 1.0f) : (force < 0 ? -throttle_ : 0.0f);
    im.load += (wantLoad - im.load) * std::min(1.0f, dt * 10);

    // Air drag, against the motion.
    if (airDrag > 0 && speedMs > 0.1f)
        chassis.applyCentralImpulse(bt::vec(-velocity / speedMs * std::min(airDrag * speedMs * speedMs * dt, mass * speedMs * 0.5f)));

    int driven = 0;
    for (const Impl::Wheel& w : im.wheels) driven += w.front ? 0 : 1;
    const bool allSteer = driven == 0;  // a vehicle of front wheels only drives with them
    if (allSteer) driven = n;

    const float weight = mass * gravity;
    const float maxSuspension = maxSuspensionForce > 0 ? maxSuspensionForce : weight;
    float sliding = 0;  // the most any wheel slides, 0..1
    float holding = 0;  // N: what the brakes of the wheels without engine force can hold
    for (int i = 0; i < n; ++i) {
        const Impl::Wheel& w = im.wheels[static_cast<size_t>(i)];
        btWheelInfo& info = v.getWheelInfo(i);
        info.m_suspensionRestLength1 = suspensionRestLength;
        info.m_maxSuspensionTravelCm = suspensionTravel * 100;
        info.m_wheelsRadius = radius;
        info.m_suspensionStiffness = suspensionStiffness;
        info.m_wheelsDampingRelaxation = suspensionDamping;
        info.m_wheelsDampingCompression = suspensionCompression;
        info.m_maxSuspensionForce = maxSuspension;
        info.m_rollInfluence = rollInfluence;
        const bool rear = !w.front;
        const bool drives = rear || allSteer;
        const float hand = rear ? handbrake_ : 0.0f;
        float grip = 1;
        if (info.m_raycastInfo.m_isInContact) {
            // The slip angle as the last step left the wheel: its velocity against its heading.
            const btVector3 contact = info.m_raycastInfo.m_contactPointWS;
            const Vec3 v = bt::vec(chassis.getVelocityInLocalPoint(contact - chassis.getCenterOfMassPosition()));
            const float steerRad = w.front ? im.steerAngle * math::kDeg2Rad : 0.0f;
            const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
            const Vec3 fwd = bt::vec(basis.getColumn(2) * std::cos(steerRad) + basis.getColumn(0) * std::sin(steerRad));
            const Vec3 up = bt::vec(basis.getColumn(1));
            const Vec3 flat = v - up * glm::dot(v, up);
            const float ground = glm::length(flat);
            if (ground > 1.5f) {
                const float lon = std::fabs(glm::dot(flat, fwd));
                const float lat = std::sqrt(std::max(0.0f, ground * ground - lon * lon));
                const float slip = std::atan2(lat, lon) * math::kRad2Deg;
                const float past = math::clamp01((slip - peakSlipAngle) / std::max(peakSlipAngle * 2, 1.0f));
                grip = math::lerp(1, slideGrip, past);
                sliding = std::max(sliding, past);
                // Scrub: a tyre at an angle to its path drags the truck back. Applied through the
                // centre of mass: it costs speed and must not damp the turn itself.
                if (scrub > 0 && speedMs > 1.5f) {
                    const float load = std::max(0.0f, static_cast<float>(info.m_wheelsSuspensionForce));
                    const float drag = std::min(scrub * load * (lat / ground) * dt, mass / n * speedMs * 0.5f);
                    chassis.applyCentralImpulse(bt::vec(-velocity / speedMs * drag));
                }
            }
            if (hand > 0 && ground > 1.5f) sliding = std::max(sliding, hand);
            sliding = std::max(sliding, 1 - static_cast<float>(info.m_skidInfo));
        }
        info.m_frictionSlip = frictionSlip * math::lerp(1, handbrakeGrip, hand) * grip;

        const float engine = drives && hand <= 0 ? force / driven : 0.0f;
        // Bullet takes the brake as the most impulse (N·s) a step may use to stop the wheel.
        float brakeForce = braking * brakeTorque / radius + hand * handbrakeTorque / radius;
        if (engine == 0) brakeForce += rollingResistance * weight / n;
        if (engine == 0 && info.m_raycastInfo.m_isInContact) holding += brakeForce;
        v.applyEngineForce(engine, i);
        v.setBrake(brakeForce * dt, i);
        v.setSteeringValue(w.front ? im.steerAngle * math::kDeg2Rad : 0.0f, i);
    }

    v.updateVehicle(dt);

    // Bullet's wheels have no static friction, so a truck held by its brakes on a slope would
    // creep down by what gravity adds in each step. While it stands with all wheels down, the
    // wheels take up this step's pull along the ground, as far as brakes and tyres hold.
    bool standing = force == 0 && std::fabs(along) < kStoppedSpeed;
    for (int i = 0; i < n && standing; ++i) standing = v.getWheelInfo(i).m_raycastInfo.m_isInContact;
    bool held = false;
    if (standing) {
        const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
        const btVector3 g = bt::vec(im.system->gravity());
        const btVector3 fwd = basis.getColumn(2), right = basis.getColumn(0);
        const float pullAlong = g.dot(fwd) * mass;  // N
        const float pullAcross = g.dot(right) * mass;
        const float lateral = glm::dot(velocity, bt::vec(right));
        btVector3 hold(0, 0, 0);
        const bool holdsAlong = std::fabs(pullAlong) <= holding;
        const bool holdsAcross = std::fabs(lateral) < kStoppedSpeed && std::fabs(pullAcross) <= frictionSlip * weight;
        if (holdsAlong) hold -= fwd * pullAlong;
        if (holdsAcross) hold -= right * pullAcross;
        chassis.applyCentralImpulse(hold * dt);
        held = holdsAlong && holdsAcross;
    }
    im.held = held;

    // Anti-roll bars: each axle's two sides pushed apart by the difference of their compressions.
    if (antiRoll > 0) {
        const btVector3 up = chassis.getWorldTransform().getBasis().getColumn(1);
        const float rate = antiRoll * suspensionStiffness * mass;  // N/m
        for (int i = 0; i < n; ++i) {
            const int j = im.wheels[static_cast<size_t>(i)].partner;
            if (j < i) continue;  // each pair once, and wheels without a partner
            const btWheelInfo& a = v.getWheelInfo(i);
            const btWheelInfo& b = v.getWheelInfo(j);
            const float ca = a.m_raycastInfo.m_isInContact ? suspensionRestLength - a.m_raycastInfo.m_suspensionLength : 0;
            const float cb = b.m_raycastInfo.m_isInContact ? suspensionRestLength - b.m_raycastInfo.m_suspensionLength : 0;
            const btVector3 impulse = up * (rate * (ca - cb) * dt);
            const btVector3 com = chassis.getCenterOfMassPosition();
            if (a.m_raycastInfo.m_isInContact) chassis.applyImpulse(impulse, a.m_raycastInfo.m_hardPointWS - com);
            if (b.m_raycastInfo.m_isInContact) chassis.applyImpulse(-impulse, b.m_raycastInfo.m_hardPointWS - com);
        }
    }

    im.skid = math::clamp01(sliding);
    // Engine revs: the share of the current gear's range (0 idling); a standing truck with the
    // pedal down revs up a little. Smoothed, so a gear change sweeps the revs down.
    const int g = std::max(gears, 1);
    const float inGear = throttle_ < 0 && along <= kStoppedSpeed ? speedMs * kKmh / std::max(maxReverseSpeed, 1.0f)
                                                                  : share * g / static_cast<float>(im.gear + 1);
    const float wantRpm = math::clamp01(std::max(inGear, 0.35f * std::fabs(throttle_)));
    im.rpm += (wantRpm - im.rpm) * std::min(1.0f, dt * 8);
}

float TruckController::engineForce(float speedShare, float dt) {
    Impl& im = *impl_;
    const int g = std::max(gears, 1);
    im.gear = std::clamp(im.gear, 0, g - 1);
    // Each gear reaches up to its share of the top speed; shift up near the end of it, down
    // when the lower gear would rev low again.
    auto revsIn = [&](int k) { return speedShare * g / static_cast<float>(k + 1); };
    if (im.shiftLeft > 0) {
        im.shiftLeft -= dt;
    } else if (im.gear < g - 1 && revsIn(im.gear) > 0.95f) {
        ++im.gear;
        im.shiftLeft = shiftTime;
    } else if (im.gear > 0 && revsIn(im.gear - 1) < 0.7f) {
        --im.gear;
        im.shiftLeft = shiftTime;
    }
    const float r = math::clamp01(revsIn(im.gear));
    const float curve = math::clamp(0.75f + 0.6f * r - 0.55f * r * r, 0.3f, 1.0f);  // peak at mid revs
    const float ratio = g == 1 ? 1.0f : math::lerp(1, topGearShare, static_cast<float>(im.gear) / static_cast<float>(g - 1));
    const float limiter = math::clamp01((1 - speedShare) / 0.04f);  // fades out just before the top speed
    const float shifting = im.shiftLeft > 0 ? 0.2f : 1.0f;
    return engineTorque_ / std::max(wheelRadius, 0.05f) * curve / 0.914f * ratio * limiter * shifting;
}

void TruckController::settle() {
    Impl& im = *impl_;
    if (!im.held) return;
    btRigidBody& chassis = *im.chassis;
    if (chassis.getLinearVelocity().length() < kRestSpeed && chassis.getAngularVelocity().length() < kRestSpin) {
        chassis.setLinearVelocity(btVector3(0, 0, 0));
        chassis.setAngularVelocity(btVector3(0, 0, 0));
    }
}

// ---------------------------------------------------------------- per frame

void TruckController::readDriverInput() {
    if (!useDriverInput || !inputSource()) return;
    const DriverInput in = inputSource()();
    const float y = finiteOr0(in.y);
    setInputs(y, math::clamp(-y, 0, 1), in.x, in.h);
}

void TruckController::onFrame() {
    readDriverInput();
    if (AudioSource* engine = engineSound.get()) {
        engine->pitch = math::lerp(minEnginePitch, maxEnginePitch, engineRpmFraction());
        engine->volume = math::lerp(minEngineVolume, maxEngineVolume, engineLoad());
        if (engine->clip && !engine->isPlaying() && engine->isActiveAndEnabled()) engine->play();
    }
    placeWheels();
}

void TruckController::placeWheels() {
    if (!impl_ || !impl_->vehicle) return;
    Impl& im = *impl_;
    const Transform& t = transform();
    const Quat rot = t.rotation();
    const RigidBody* rb = rigidBody();
    const float dt = world().time().gameDelta;
    const float radius = std::max(wheelRadius, 0.05f);
    for (size_t i = 0; i < im.wheels.size(); ++i) {
        Impl::Wheel& w = im.wheels[i];
        GameObject* o = w.object.get();
        if (!o) continue;
        const btWheelInfo& info = im.vehicle->getWheelInfo(static_cast<int>(i));
        const float length =
            info.m_raycastInfo.m_isInContact ? info.m_raycastInfo.m_suspensionLength : suspensionRestLength;
        const Vec3 local = w.restPosition + Vec3(0, suspensionRestLength - length, 0);
        const Vec3 at = t.position() + rot * local;
        // Rolls with the ground speed where it touches; + spin turns the top forwards.
        if (rb && info.m_raycastInfo.m_isInContact) {
            const Vec3 v = rb->pointVelocity(at);
            w.spin = math::wrap360(w.spin + glm::dot(v, rot * math::kForward) / radius * math::kRad2Deg * dt);
        }
        const float steer = w.front ? im.steerAngle : 0.0f;
        const Quat turn = math::angleAxis(steer, math::kUp) * math::angleAxis(w.spin, math::kRight);
        o->transform().setPositionAndRotation(at, rot * turn * w.restRotation);
    }
}

// ---------------------------------------------------------------- collisions

void TruckController::onCollisionEnter(const Collision& c) {
    if (c.contacts.empty() || !c.gameObject) return;
    if (!ignoredTag.empty() && c.gameObject->tag() == ignoredTag) return;
    const float m = glm::length(c.relativeVelocity);
    if (!(m >= minCollisionForce)) return;
    if (impl_) {
        if (impl_->reportStep != impl_->step) {
            impl_->reportStep = impl_->step;
            impl_->reportedThisStep.clear();
        }
        if (Impl::holds(impl_->reportedThisStep, c.gameObject)) return;
        impl_->reportedThisStep.emplace_back(c.gameObject);
        if (Impl::holds(impl_->touchingBefore, c.gameObject)) return;
    }
    if (AudioSource* crash = crashSound.get(); crash && crash->clip) {
        crash->volume = math::clamp01(m / std::max(fullCrashSpeed, 0.1f));
        crash->play();
    }
    if (listener_) listener_(m);
}

}  // namespace eng
