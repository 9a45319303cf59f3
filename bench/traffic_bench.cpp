// Cost of the traffic per frame: cars driving their circuits around the camera, with their
// probes, roll checks, cullers and bodies, on a ground plane. Compare 10, 20 and 40 cars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/pool/object_pool.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/waypoint_circuit.h"
#include "game/game_setup.h"
#include "game/missions/game_manager.h"
#include "game/missions/spawn_manager.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_car_culler.h"

namespace {

// Times a whole world frame while a chosen number of traffic cars drive, each on a circuit of its
// own. The single function sets up the managers, camera and ground, describes the car as a prefab,
// then for each car lays out a ring of waypoints, spawns the car from the object pool and starts
// it on that ring. After 100 untimed frames the loop measures world.frame alone.
constexpr float kFrame = 0.02f;

void BM_TrafficFrame(benchmark::State& state) {
    using namespace eng;
    eng::log::setSink([](log::Level, const std::string&) {});
    registerEngineTypes();
    World world;
    lc::registerGame(world);
    installEngineSystems(world);
    // Disabled, yet handed to setMyGameManager, so that code asking for the manager gets this one
    // and the distance set on it.
    auto* gm = world.createObject("GameManager")->addComponent<lc::GameManager>();
    gm->setEnabled(false);
    lc::GameManager::setMyGameManager(gm);
    gm->despawnDistance = 1e6f;  // keep every car for the measurement
    world.createObject("SpawnManager")->addComponent<lc::SpawnManager>();
    GameObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    world.createObject("Ground")->addComponent<PlaneCollider>();
    // The car is put together in code: collider, body and controller on the root, then a mesh,
    // four wheels and a culler as children. The wheels are bare transforms with nothing to draw.
    auto prefab = std::make_shared<Prefab>("Car", [](GameObject& root, World& w) {
        root.setTag("CarAI");
        root.addComponent<BoxCollider>()->setSize({1.8f, 1.4f, 4});
        root.addComponent<RigidBody>();
        auto* car = root.addComponent<lc::TrafficCar>();
        auto* mesh = w.createObject("Body", &root)->addComponent<MeshRenderer>();
        mesh->materials().resize(2);
        car->colorBody = mesh;
        for (int i = 0; i < 4; ++i) car->cWheels.emplace_back(&w.createObject("Wheel", &root)->transform());
        w.createObject("Culler", &root)->addComponent<lc::TrafficCarCuller>();
    });

    // Rings of 12 waypoints around the camera, one car on each ring, cars spaced along it.
    const int cars = static_cast<int>(state.range(0));
    for (int i = 0; i < cars; ++i) {
        GameObject* path = world.createObject("Circuit " + std::to_string(i));
        // Eight radii, 40 to 82, come round again: cars 0 and 8 both get 40. The 0.7 rad turn per
        // car below keeps their waypoints apart, here by 8 * 0.7 = 5.6 rad.
        const float radius = 40 + 6.0f * static_cast<float>(i % 8);
        for (int k = 0; k < 12; ++k) {
            const float a = static_cast<float>(k) / 12 * 6.2831853f + static_cast<float>(i) * 0.7f;
            world.createObject("wp", path)->transform().setPosition({radius * std::cos(a), 0.8f, radius * std::sin(a)});
        }
        // Added once the twelve waypoints exist, as waypoint(0) is asked for just below.
        path->addComponent<WaypointCircuit>();
        auto* wc = path->getComponent<WaypointCircuit>();
        GameObject* o = world.system<ObjectPool>()->spawn(prefab, wc->waypoint(0)->position() + Vec3{0, 1, 0},
                                                          math::identity());
        auto* car = o->getComponent<lc::TrafficCar>();
        // The path and the waypoint index are filled in before Start1 is called, so it finds the
        // car already on its circuit.
        car->wp = path;
        car->cWP = 0;
        car->Start1();
    }
    for (int i = 0; i < 100; ++i) world.frame(kFrame);  // settle on the ground
    for (auto _ : state) world.frame(kFrame);
    state.counters["cars"] = cars;
    // The log sink is shared by the whole program, so the silent one is taken out again.
    eng::log::setSink({});
}
BENCHMARK(BM_TrafficFrame)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
