// Cost of one 0.02 s physics step on a level-like scene, through the engine's components and with
// Bullet alone on the same scene, so that the engine's share reads as the ratio of the two.
//
// The scene: a static world of 12 x 12 ground tiles (20 m each) and 24 static boxes; 40 car-sized
// dynamic bodies driven round circles by moving their transforms every step, as traffic is; a
// flat bed body rocked back and forth with 10 loose cargo boxes (continuous collision on) on it.
#include <benchmark/benchmark.h>

#include "bench/bullet_world.h"
#include "bench/circling_traffic.h"
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"

namespace {

using bench::carAt;
using bench::carTurn;
using bench::kCarSize;
using bench::kCars;

// Times one step of the same scene built twice: in EngineScene out of world objects with colliders
// and rigid bodies, in BulletScene out of raw Bullet bodies. Positions, sizes and the bed's speed
// come from shared helpers, but masses and continuous-collision numbers are written out in both,
// so a change to those must be made twice or the ratio loses its meaning. Each constructor builds
// its scene and lets it settle, which leaves step() alone in the timed loops. Each step() advances
// its own clock, moves the cars and the bed for that time, then runs the simulation.
constexpr int kTiles = 12;
constexpr float kTile = 20;
constexpr int kStaticBoxes = 24;
constexpr int kCargo = 10;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 100;

const eng::Vec3 kBedSize{2.5f, 0.4f, 6};
const eng::Vec3 kCargoSize{0.6f, 0.6f, 0.6f};

// Tile centres lie evenly about the origin: index 0 gives (0 - 6 + 0.5) * 20 = -110 and index 11
// gives 110. The tiles are 1 m thick, so a centre at -0.5 puts their top at y = 0.
eng::Vec3 tileAt(int x, int z) { return {(x - kTiles / 2 + 0.5f) * kTile, -0.5f, (z - kTiles / 2 + 0.5f) * kTile}; }
// Six to a row, four rows: box 23 stands at x = -90 + 5 * 36 = 90, z = -70 + 3 * 45 = 65. Half of
// the 3 m height puts the base on the ground.
eng::Vec3 staticBoxAt(int i) { return {-90.0f + (i % 6) * 36, 1.5f, -70.0f + (i / 6) * 45}; }
// In the bed's axes. i % 2 and i % 5 together give ten different columns, so boxes 6 to 9, one
// layer up, start over bare bed and fall onto it while the scene settles.
eng::Vec3 cargoAt(int i) { return {-0.6f + (i % 2) * 1.2f, 0.95f + 0.65f * (i / 6), -2.4f + (i % 5) * 1.2f}; }
// The bed rocks along z, braking and speeding up as a truck would.
float bedSpeed(double t) { return float(3 * std::sin(t * 1.5)); }

// ---------------------------------------------------------------- through the engine

struct EngineScene {
    eng::World world;
    eng::PhysicsSystem* physics = nullptr;
    std::vector<eng::GameObject*> cars;
    eng::RigidBody* bed = nullptr;
    double t = 0;

    EngineScene() {
        eng::registerPhysicsTypes();
        physics = &world.addSystem<eng::PhysicsSystem>();
        eng::GameObject* map = world.createObject("Map");
        for (int x = 0; x < kTiles; ++x)
            for (int z = 0; z < kTiles; ++z) place(world.createObject("Tile", map), tileAt(x, z), {kTile, 1, kTile});
        for (int i = 0; i < kStaticBoxes; ++i) place(world.createObject("Crate", map), staticBoxAt(i), {3, 3, 3});
        for (int i = 0; i < kCars; ++i) {
            eng::GameObject* car = place(world.createObject("Car"), carAt(i, 0), kCarSize);
            car->transform().setRotation(carTurn(i, 0));
            car->addComponent<eng::RigidBody>()->setMass(1200);
            cars.push_back(car);
        }
        eng::GameObject* bedObject = place(world.createObject("Bed"), {0, 0.2f, -40}, kBedSize);
        bed = bedObject->addComponent<eng::RigidBody>();
        bed->setMass(3000);
        // Load keeps its default transform, so the local positions from cargoAt count from the
        // bed's centre.
        eng::GameObject* load = world.createObject("Load", bedObject);
        for (int i = 0; i < kCargo; ++i) {
            eng::GameObject* item = world.createObject("Cargo", load);
            item->transform().setLocalPosition(cargoAt(i));
            item->addComponent<eng::BoxCollider>()->setSize(kCargoSize);
            auto* body = item->addComponent<eng::RigidBody>();
            body->setMass(30);
            body->setCcdMotionThreshold(0.15f);
            body->setCcdSweptSphereRadius(0.2f);
        }
        for (int i = 0; i < kSettleSteps; ++i) step();
    }
    static eng::GameObject* place(eng::GameObject* o, const eng::Vec3& p, const eng::Vec3& size) {
        o->transform().setPosition(p);
        o->addComponent<eng::BoxCollider>()->setSize(size);
        return o;
    }
    void step() {
        t += kStep;
        for (int i = 0; i < kCars; ++i) {
            eng::Transform& tr = cars[size_t(i)]->transform();
            const eng::Vec3 p = carAt(i, t);
            tr.setPositionAndRotation({p.x, tr.position().y, p.z}, carTurn(i, t));
        }
        // Only z is imposed. The x and y speeds are handed back as the solver left them, so
        // gravity and ground contact go on acting on the bed.
        const eng::Vec3 v = bed->velocity();
        bed->setVelocity({v.x, v.y, bedSpeed(t)});
        world.frame(kStep);
    }
};

// ---------------------------------------------------------------- Bullet alone

struct BulletScene : bench::BulletWorld {
    std::vector<btRigidBody*> cars;
    btRigidBody* bed = nullptr;
    double t = 0;

    // One shape serves all tiles, one all crates, one all cars and one all cargo; the bodies
    // differ only in mass and placement.
    BulletScene() {
        btCollisionShape* tile = box({kTile, 1, kTile});
        btCollisionShape* crate = box({3, 3, 3});
        for (int x = 0; x < kTiles; ++x)
            for (int z = 0; z < kTiles; ++z) addStatic(tile, tileAt(x, z));
        for (int i = 0; i < kStaticBoxes; ++i) addStatic(crate, staticBoxAt(i));
        btCollisionShape* carShape = box(kCarSize);
        for (int i = 0; i < kCars; ++i)
            cars.push_back(body(carShape, 1200, btTransform(bt(carTurn(i, 0)), bt(carAt(i, 0)))));
        bed = body(box(kBedSize), 3000, btTransform(btQuaternion::getIdentity(), {0, 0.2f, -40}));
        btCollisionShape* cargoShape = box(kCargoSize);
        for (int i = 0; i < kCargo; ++i) {
            // Raw bodies have no parent, so the bed's start position is added by hand. It must
            // match the one given to the bed above.
            const eng::Vec3 p = eng::Vec3(0, 0.2f, -40) + cargoAt(i);
            btRigidBody* b = body(cargoShape, 30, btTransform(btQuaternion::getIdentity(), bt(p)));
            // Bullet sweeps a body only when it moves further than this in one step: 0.15 m in
            // 0.02 s is 7.5 m/s. The 0.2 m sphere fits inside the box, whose half size is 0.3 m.
            b->setCcdMotionThreshold(0.15f);
            b->setCcdSweptSphereRadius(0.2f);
        }
        for (int i = 0; i < kSettleSteps; ++i) step();
    }
    void step() {
        t += kStep;
        for (int i = 0; i < kCars; ++i) {
            btRigidBody* car = cars[size_t(i)];
            const eng::Vec3 p = carAt(i, t);
            // x, z and heading follow the circle, while y is read back from the body, so its
            // height stays with the simulation.
            car->setCenterOfMassTransform(
                btTransform(bt(carTurn(i, t)), {p.x, car->getWorldTransform().getOrigin().y(), p.z}));
            // Moving the transform gives the body no velocity, so Bullet would take it for resting
            // and put it to sleep, which would make the step cheaper than it should be.
            car->activate(true);
        }
        const btVector3 v = bed->getLinearVelocity();
        bed->setLinearVelocity({v.x(), v.y(), bedSpeed(t)});
        bed->activate(true);
        // With 0 substeps Bullet takes one step of exactly kStep. Its default would advance in
        // fixed steps of 1/60 s instead.
        world.stepSimulation(kStep, 0);
    }
};

void BM_PhysicsStepEngine(benchmark::State& state) {
    auto scene = std::make_unique<EngineScene>();
    for (auto _ : state) scene->step();
    state.counters["bodies"] = double(scene->physics->bodyCount());
}
BENCHMARK(BM_PhysicsStepEngine)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepBulletAlone(benchmark::State& state) {
    auto scene = std::make_unique<BulletScene>();
    for (auto _ : state) scene->step();
    state.counters["bodies"] = double(scene->bodies.size());
}
BENCHMARK(BM_PhysicsStepBulletAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
