// Cost of one 0.02 s physics step with a driving truck, through the engine's components
// (TruckController on a RigidBody) and with Bullet alone on the same scene (a raw
// btDiscreteDynamicsWorld with a btRaycastVehicle), so that the engine's overhead reads as the
// ratio of the two.
//
// The scene: a flat ground plane and 50 static boxes; 40 traffic bodies of 1200 kg driven round
// circles by moving their transforms every step; a 6 t truck on four wheels driving a wide
// circle with 10 loose cargo boxes (continuous collision on) on its bed.
#include <benchmark/benchmark.h>

#include "bench/bullet_world.h"
#include "bench/circling_traffic.h"
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/truck_controller.h"
#include "engine/vehicle/vehicle_types.h"

namespace {

using bench::carAt;
using bench::carTurn;
using bench::kCarSize;
using bench::kCars;

// Times one step of a truck driving in a circle among traffic, built once from the engine's
// components and once from raw Bullet. In EngineScene the TruckController gets its inputs once and
// does the driving inside world.frame; in BulletScene step() works out force, steering and brake
// itself and passes them to a btRaycastVehicle, whose wheel rays go through WheelRays. Both
// constructors settle the scene before timing starts. Speed and cargo still on the bed are
// reported for both, to show whether the two trucks are doing the same work; numbers written out
// in one scene must be kept equal in the other.
constexpr int kStaticBoxes = 50;
constexpr int kCargo = 10;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 100;

const eng::Vec3 kBodySize{2.5f, 1, 7};
const eng::Vec3 kCargoSize{0.6f, 0.6f, 0.6f};
// The wheels hang 0.9 below the body's centre, so at a height of 1.4 their centres are at 0.5, one
// wheel radius up. The truck starts with its tyres just touching the ground.
const eng::Vec3 kTruckStart{0, 1.4f, -60};
// Measured from the centre of the body's box. It lies 0.1 below the box's underside, which is at
// -0.5.
const eng::Vec3 kCenterOfMass{0, -0.6f, 0};
// Front pair first, rear pair second. BulletScene::step steers wheels 0 and 1 and drives 2 and 3
// by index, so this order must be kept.
const eng::Vec3 kWheels[] = {{-1.05f, -0.9f, 2.4f}, {1.05f, -0.9f, 2.4f}, {-1.05f, -0.9f, -2.4f}, {1.05f, -0.9f, -2.4f}};
constexpr float kWheelRadius = 0.5f;
constexpr float kRestLength = 0.35f;
constexpr float kTruckMass = 6000;
// Fractions of full throttle and full steering, not a force or an angle.
constexpr float kThrottle = 0.3f, kSteer = 0.25f;
constexpr float kTopSpeed = 30;  // km/h for the circling truck

// Ten to a row, five rows: box 49 stands at x = -150 + 9 * 10 = -60, z = -100 + 4 * 20 = -20. All
// are at least 60 m to the side of the truck's start.
eng::Vec3 staticBoxAt(int i) { return {-150.0f + (i % 10) * 10, 1.5f, -100.0f + (i / 10) * 20}; }
// On the bed, in the truck's axes.
eng::Vec3 cargoAt(int i) { return {-0.5f + (i % 2) * 1.0f, 0.81f, 2.6f - (i / 2) * 1.1f}; }

// ---------------------------------------------------------------- through the engine

struct EngineScene {
    eng::World world;
    eng::PhysicsSystem* physics = nullptr;
    std::vector<eng::GameObject*> cars;
    std::vector<eng::GameObject*> cargo;
    eng::TruckController* truck = nullptr;
    double t = 0;

    EngineScene() {
        eng::registerPhysicsTypes();
        eng::registerVehicleTypes();
        physics = &world.addSystem<eng::PhysicsSystem>();
        eng::GameObject* map = world.createObject("Map");
        world.createObject("Ground", map)->addComponent<eng::PlaneCollider>();
        for (int i = 0; i < kStaticBoxes; ++i) place(world.createObject("Crate", map), staticBoxAt(i), {3, 3, 3});
        for (int i = 0; i < kCars; ++i) {
            eng::GameObject* car = place(world.createObject("Car"), carAt(i, 0), kCarSize);
            car->transform().setRotation(carTurn(i, 0));
            car->addComponent<eng::RigidBody>()->setMass(1200);
            cars.push_back(car);
        }
        eng::GameObject* body = place(world.createObject("Truck"), kTruckStart, kBodySize);
        body->addComponent<eng::RigidBody>()->setMass(kTruckMass);
        truck = body->addComponent<eng::TruckController>();
        for (const eng::Vec3& w : kWheels) {
            eng::GameObject* wheel = world.createObject("Wheel", body);
            wheel->transform().setLocalPosition(w);
            // The controller finds its wheels in this list, which is filled in the order of
            // kWheels.
            truck->wheels.push_back(wheel);
        }
        truck->setMaxSpeed(kTopSpeed);
        // Without driver input the values given to setInputs stand for the whole run; they are not
        // set again in step().
        truck->useDriverInput = false;
        // Must be the same text as the tag put on the boxes below, so that the wheel rays pass
        // over cargo. The Bullet scene does this with kCargoIndex.
        truck->ignoredTag = "Cargo";
        truck->setInputs(kThrottle, 0, kSteer, 0);
        for (int i = 0; i < kCargo; ++i) {
            eng::GameObject* item = world.createObject("Cargo", body);
            item->setTag("Cargo");
            // Local to the truck. The boxes start 0.81 above its centre, where 0.5 of body and 0.3
            // of box make 0.8, so they drop only 1 cm.
            item->transform().setLocalPosition(cargoAt(i));
            item->addComponent<eng::BoxCollider>()->setSize(kCargoSize);
            auto* rb = item->addComponent<eng::RigidBody>();
            rb->setMass(30);
            rb->setCcdMotionThreshold(0.15f);
            rb->setCcdSweptSphereRadius(0.2f);
            cargo.push_back(item);
        }
        for (int i = 0; i < kSettleSteps; ++i) step();
    }
    // Cargo still riding: above the bed, within the truck's length of it.
    int cargoOnBed() const {
        int n = 0;
        const eng::Vec3 at = truck->transform().position();
        for (eng::GameObject* c : cargo) {
            const eng::Vec3 p = c->transform().position();
            // A box at rest on the bed is about 0.8 above the truck's centre and passes; one lying
            // on the ground is below that centre and fails. The furthest box starts about 2.8 m
            // away, so the limit of 4 leaves room to slide.
            n += p.y > at.y + 0.4f && eng::math::distance(p, at) < 4 ? 1 : 0;
        }
        return n;
    }
    static eng::GameObject* place(eng::GameObject* o, const eng::Vec3& p, const eng::Vec3& size) {
        o->transform().setPosition(p);
        o->addComponent<eng::BoxCollider>()->setSize(size);
        return o;
    }
    // Moves the traffic only; the truck is driven by its controller during the frame. Height is
    // read back so that the cars keep resting on the ground.
    void step() {
        t += kStep;
        for (int i = 0; i < kCars; ++i) {
            eng::Transform& tr = cars[size_t(i)]->transform();
            const eng::Vec3 p = carAt(i, t);
            tr.setPositionAndRotation({p.x, tr.position().y, p.z}, carTurn(i, t));
        }
        world.frame(kStep);
    }
};

// ---------------------------------------------------------------- Bullet alone

constexpr int kCargoIndex = 7;  // user index of the cargo bodies, which the wheel rays skip

// Nearest hit that is neither the truck nor cargo, as the engine's wheel rays do it.
struct WheelRays : btVehicleRaycaster {
    btDynamicsWorld* world;
    const btRigidBody* chassis;
    WheelRays(btDynamicsWorld* w, const btRigidBody* c) : world(w), chassis(c) {}

    struct Nearest : btCollisionWorld::ClosestRayResultCallback {
        const btRigidBody* chassis;
        Nearest(const btVector3& a, const btVector3& b, const btRigidBody* c) : ClosestRayResultCallback(a, b), chassis(c) {}
        // Bullet asks this before testing a shape, so a body refused here can never become the
        // nearest hit and hide the ground behind it. Objects without contact response are refused
        // too, as a wheel cannot stand on them.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != chassis && o->getUserIndex() != kCargoIndex && o->hasContactResponse() &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    // A null return tells btRaycastVehicle that the wheel is in the air. Otherwise the fraction,
    // taken along the ray, gives it the length of the spring, and the returned object is the
    // ground it pushes against.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Nearest ray(from, to, chassis);
        world->rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
};

struct BulletScene : bench::BulletWorld {
    std::vector<btRigidBody*> cars;
    std::vector<btRigidBody*> cargo;
    btRigidBody* chassis = nullptr;
    // The vehicle keeps a raw pointer to these rays. Members are destroyed in reverse order, so
    // declaring the rays first lets them outlive it.
    std::unique_ptr<WheelRays> rays;
    std::unique_ptr<btRaycastVehicle> vehicle;
    double t = 0;

    BulletScene() {
        // Bullet bodies do not own their shapes; the shapes list keeps them alive.
        shapes.emplace_back(new btStaticPlaneShape({0, 1, 0}, 0));
        addStatic(shapes.back().get(), {0, 0, 0});
        btCollisionShape* crate = box({3, 3, 3});
        for (int i = 0; i < kStaticBoxes; ++i) addStatic(crate, staticBoxAt(i));
        btCollisionShape* carShape = box(kCarSize);
        for (int i = 0; i < kCars; ++i)
            cars.push_back(body(carShape, 1200, btTransform(bt(carTurn(i, 0)), bt(carAt(i, 0)))));

        // The truck: its box offset in a compound so that the centre of mass sits low.
        auto* compound = new btCompoundShape(true);
        shapes.emplace_back(compound);
        // Bullet takes a body's origin as its centre of mass. Raising the box by 0.6 inside the
        // compound and placing the body at 1.4 - 0.6 = 0.8 brings the box back to y = 1.4 with the
        // mass low.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(-kCenterOfMass)), box(kBodySize));
        chassis = body(compound, kTruckMass, btTransform(btQuaternion::getIdentity(), bt(kTruckStart + kCenterOfMass)));
        // The truck is pushed through its wheels, which does not wake a sleeping body, so it is
        // kept from ever sleeping.
        chassis->forceActivationState(DISABLE_DEACTIVATION);
        rays = std::make_unique<WheelRays>(&world, chassis);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, rays.get());
        // Axis numbers for right, up and forward: x, y and z.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const eng::Vec3& w : kWheels) {
            // The point where the spring is fixed, seen from the centre of mass: -0.9 + 0.35 + 0.6
            // = 0.05 in height. From there the spring points down, and at rest length it puts the
            // wheel where kWheels says. The last argument marks the front wheels.
            btWheelInfo& info = vehicle->addWheel(bt(w + eng::Vec3(0, kRestLength, 0) - kCenterOfMass), {0, -1, 0},
                                                  {-1, 0, 0}, kRestLength, kWheelRadius, tuning, w.z > 0);
            // Bullet multiplies stiffness by the chassis mass, so with four wheels the truck sinks
            // about 9.81 / (4 * 40) = 0.06 m under its own weight.
            info.m_suspensionStiffness = 40;
            info.m_wheelsDampingRelaxation = 4;
            info.m_wheelsDampingCompression = 6;
            // In centimetres, unlike the other lengths here: the spring may move 0.25 m either
            // way.
            info.m_maxSuspensionTravelCm = 25;
            // One wheel may carry up to the weight of the whole truck, 58,860 N; its usual share
            // is about a quarter.
            info.m_maxSuspensionForce = kTruckMass * 9.81f;
            info.m_frictionSlip = 1.4f;
            info.m_rollInfluence = 0.1f;
        }
        // As an action the vehicle is updated inside stepSimulation, so step() must set forces,
        // steering and brakes before that call.
        world.addAction(vehicle.get());

        btCollisionShape* cargoShape = box(kCargoSize);
        for (int i = 0; i < kCargo; ++i) {
            btRigidBody* b = body(cargoShape, 30, btTransform(btQuaternion::getIdentity(), bt(kTruckStart + cargoAt(i))));
            b->setUserIndex(kCargoIndex);
            b->setCcdMotionThreshold(0.15f);
            b->setCcdSweptSphereRadius(0.2f);
            cargo.push_back(b);
        }
        for (int i = 0; i < kSettleSteps; ++i) step();
    }
    int cargoOnBed() const {
        int n = 0;
        // The body's origin is its centre of mass, so the offset is taken off to get the box's
        // centre, the point the engine's count measures from.
        const btVector3 at = chassis->getWorldTransform().getOrigin() - bt(kCenterOfMass);
        for (const btRigidBody* c : cargo) {
            const btVector3 p = c->getWorldTransform().getOrigin();
            n += p.y() > at.y() + 0.4f && p.distance(at) < 4 ? 1 : 0;
        }
        return n;
    }
    ~BulletScene() {
        // The world belongs to the base class and outlives the vehicle. Taking the action out
        // first leaves it no pointer to a vehicle already destroyed.
        world.removeAction(vehicle.get());
    }
    void step() {
        t += kStep;
        for (int i = 0; i < kCars; ++i) {
            btRigidBody* car = cars[size_t(i)];
            const eng::Vec3 p = carAt(i, t);
            car->setCenterOfMassTransform(
                btTransform(bt(carTurn(i, t)), {p.x, car->getWorldTransform().getOrigin().y(), p.z}));
            car->activate(true);
        }
        // The same driving: throttle up to the top speed, a fixed steering angle.
        const float speed = chassis->getLinearVelocity().length() * 3.6f;
        // Force for each of the two rear wheels: 0.3 * 6000 / 0.5 / 2 = 1800 N, where dividing by
        // the radius turns torque into force. It drops to nothing at the top speed, so the truck
        // hovers around 30 km/h.
        const float force = speed < kTopSpeed ? kThrottle * 6000 / kWheelRadius / 2 : 0;
        // Full lock narrows with speed, from 35 degrees at rest to 6 at 90 km/h. A quarter of it
        // is 8.75 degrees at rest and about 6.3 at 30 km/h.
        const float steer = kSteer * (35 + (6 - 35) * speed / 90) * eng::math::kDeg2Rad;
        for (int w = 0; w < 4; ++w) {
            vehicle->applyEngineForce(w >= 2 ? force : 0, w);
            vehicle->setSteeringValue(w < 2 ? steer : 0, w);
            // A rolling drag of 1.5 % of the truck's weight, shared by four wheels. Bullet takes
            // the brake as an impulse per step, hence the factor kStep: about 4.4 a wheel. The
            // rear wheels have it only while no force drives them.
            vehicle->setBrake(force > 0 && w >= 2 ? 0 : 0.015f * kTruckMass * 9.81f / 4 * kStep, w);
        }
        // 0 substeps makes this a single step of kStep, which the brake impulse above is worked
        // out for.
        world.stepSimulation(kStep, 0);
    }
};

void BM_TruckStepEngine(benchmark::State& state) {
    // Built and settled ahead of the loop, so neither is timed.
    auto scene = std::make_unique<EngineScene>();
    for (auto _ : state) scene->step();
    state.counters["bodies"] = double(scene->physics->bodyCount());
    state.counters["kmh"] = scene->truck->speed();
    state.counters["cargoOnBed"] = scene->cargoOnBed();
}
BENCHMARK(BM_TruckStepEngine)->Unit(benchmark::kMicrosecond);

void BM_TruckStepBulletAlone(benchmark::State& state) {
    auto scene = std::make_unique<BulletScene>();
    for (auto _ : state) scene->step();
    state.counters["bodies"] = double(scene->bodies.size());
    // Bullet gives metres per second; 3.6 turns it into the km/h that the engine's figure is
    // compared with.
    state.counters["kmh"] = scene->chassis->getLinearVelocity().length() * 3.6f;
    state.counters["cargoOnBed"] = scene->cargoOnBed();
}
BENCHMARK(BM_TruckStepBulletAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
