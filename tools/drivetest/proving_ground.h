#pragma once
// A flat test track for the game's own trucks, loads and traffic cars: each run builds a fresh
// yard with the level settings of the driving scene, puts a truck of the shipped templates on
// it with a shipped load, drives a fixed manoeuvre through the driver inputs a player uses, and
// reports what the mission saw (items lost, health lost) and how the truck moved.
//
// Used by the drive-test tool (the tables of the tuning notes) and by the handling tests.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/content/object_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/waypoint_circuit.h"
#include "engine/vehicle/truck_controller.h"
#include "game/game_setup.h"
#include "game/missions/game_manager.h"
#include "game/missions/mission.h"
#include "game/traffic/traffic_car.h"
#include "game/truck/car_input.h"
#include "game/truck/player_car.h"

namespace lc::drivetest {

inline constexpr float kStep = 0.02f;  // s, one frame and one physics step
inline constexpr float kG = 9.81f;
// Seconds after an impact at which the speed kept is read.
inline constexpr float kAfterImpact = 1.0f;
// Degrees off square of the wall in the crash runs: a player's crash is seldom head-on.
inline constexpr float kCrashAngle = 20;

enum class Manoeuvre { Careful, Slalom, HandbrakeTurn, Wall50, Roll };

inline const char* manoeuvreName(Manoeuvre m) {
    switch (m) {
        case Manoeuvre::Careful: return "careful";
        case Manoeuvre::Slalom: return "slalom";
        case Manoeuvre::HandbrakeTurn: return "handbrake";
        case Manoeuvre::Wall50: return "wall 50";
        case Manoeuvre::Roll: return "roll";
    }
    return "?";
}

struct RunResult {
    int items = 0;         // loaded
    int lost = 0;          // counted lost by the mission
    int healthLost = 0;    // cargo health the mission lost
    float peakG = 0;       // largest horizontal acceleration of the truck during the drive, g
    float speedBefore = 0; // km/h, just before the impact (impact runs)
    float speedAfter = 0;  // km/h, kAfterImpact s after the impact, off the gas (impact runs)
    bool upright = true;   // at the end
    float minUp = 1;       // lowest the truck's up axis pointed (1 upright, 0 on its side, -1 on its roof)
    float topSpeed = 0;    // km/h reached
};

class ProvingGround {
public:
    ProvingGround() {
        eng::registerEngineTypes();
        eng::installEngineSystems(world);
        lc::registerGame(world);
        eng::content().install(world);
    }

    // A fresh yard: flat ground, the driving scene's level settings, a running mission of
    // `kind` and truck `index` with cargo load `load` (an entry of the level's cargo list),
    // settled on its wheels with the load on the bed.
    bool setUp(int index, int load, MissionType kind = MissionType::Damage) {
        world.registerScene("Yard", [](eng::World&) {});
        if (!world.loadSceneNow("Yard")) return false;
        // An endless plane, as the level's own ground (a box kilometres wide makes ray casts
        // against it imprecise, and the wheels would hop).
        world.createObject("Ground")->addComponent<eng::PlaneCollider>();
        settings = levelSettings();
        if (!settings) return false;
        GameManager::cMission = load;
        eng::GameObject* m = world.createObject("Mission 0");
        mission = m->addComponent<Mission>();
        mission->missionType = kind;
        mission->startCargoHealth = mission->cargoHealth = 100;
        mission->startMissionTime = mission->missionTime = 100000;
        mission->doneMission = false;
        Mission::setCMission(mission);
        eng::PrefabRef p = world.prefab("Truck" + std::to_string(index));
        if (!p) return false;
        truck = world.instantiate(*p, {0, index == 4 ? 2.0f : 1.0f, 0}, eng::Quat(1, 0, 0, 0));
        car = truck->getComponent<PlayerCar>();
        controller = truck->getComponent<eng::TruckController>();
        body = truck->getComponent<eng::RigidBody>();
        run(1.5f);
        car->ShowCargo();
        run(2.0f);
        return true;
    }

    // The level settings object of the driving scene, built from the scene file itself; its
    // level start stays off.
    GameManager* levelSettings() {
        std::ifstream in(eng::content().scenePath("F"));
        eng::Json scene = eng::Json::parse(in, nullptr, false);
        if (scene.is_discarded() || !scene.contains("objects")) return nullptr;
        for (const eng::Json& o : scene["objects"]) {
            if (o.value("name", "") != "GameManager") continue;
            eng::ObjectBuilder builder(eng::content(), world);
            builder.buildScene(eng::Json{{"objects", eng::Json::array({o})}}, "F.json");
            builder.finish();
            GameManager* gm = world.findComponent<GameManager>();
            if (gm) gm->setEnabled(false);
            return gm;
        }
        return nullptr;
    }

    void run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) frame();
    }
    void frame() {
        world.frame(kStep);
        if (!body) return;
        // The acceleration a passenger feels, over the last 0.3 s (contacts make single steps noisy).
        velocities.push_back(body->velocity());
        if (velocities.size() > kWindow) velocities.erase(velocities.begin());
        if (velocities.size() == kWindow) {
            eng::Vec3 a = (velocities.back() - velocities.front()) / (kStep * (kWindow - 1));
            a.y = 0;
            if (tracking) peakG = std::max(peakG, glm::length(a) / kG);
        }
        topSpeed = std::max(topSpeed, speed());
        if (tracking) minUp = std::min(minUp, truck->transform().up().y);
    }
    float speed() const { return controller ? controller->speed() : 0.0f; }
    eng::Vec3 position() const { return truck->transform().position(); }
    eng::Vec3 forward() const { return truck->transform().forward(); }
    bool upright() const { return glm::dot(truck->transform().up(), eng::Vec3(0, 1, 0)) > 0.7f; }

    // Holds about `kmh` with the gas, gently (accelerating at about `g` at most).
    void cruise(float kmh, float seconds, float steer = 0, float g = 1) {
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        float y = CarInput::y();
        for (int i = 0; i < frames; ++i) {
            const float before = speed();
            CarInput::x() = steer;
            const float want = speed() < kmh - 1 ? 1.0f : (speed() > kmh + 1 ? -0.3f : 0.15f);
            y = std::clamp(y + std::clamp(want - y, -0.05f, 0.05f), -1.0f, 1.0f);
            CarInput::y() = y;
            frame();
            const float accel = (speed() - before) / 3.6f / kStep / kG;
            if (accel > g) y = std::max(0.0f, y - 0.15f);
        }
    }
    // Gas until `kmh` (at most 40 s), then a few seconds holding it.
    void runUpTo(float kmh) {
        for (int i = 0; i < 40 / kStep && speed() < kmh - 1; ++i) cruise(kmh, kStep);
        cruise(kmh, 3);
    }
    // Brakes with the brake input until the truck stands (at most `seconds`).
    void brake(float strength = 1, float seconds = 12) {
        CarInput::x() = 0;
        CarInput::y() = -strength;
        for (int i = 0; i < seconds / kStep && speed() > 1.5f; ++i) frame();
        CarInput::y() = 0;
        CarInput::h() = 1;
        run(0.5f);
        CarInput::h() = 0;
    }
    // Waits with the truck held until every item has had its loss check.
    void settleAndCount() {
        CarInput::x() = CarInput::y() = 0;
        CarInput::h() = 1;
        run(4);
        CarInput::h() = 0;
    }

    // A static block of the given size, whose near face is `ahead` metres in front of the
    // truck's nose.
    // `angle` turns the wall's face away from square to the truck's path, degrees.
    eng::GameObject* wallAhead(float ahead, float angle = 0) {
        eng::GameObject* w = world.createObject("Building wall");
        const eng::Vec3 f = forward();
        w->transform().setPosition(position() + f * (ahead + 4.0f + 2.0f) + eng::Vec3(0, 3, 0));
        w->transform().setRotation(truck->transform().rotation() * eng::math::euler(0, angle, 0));
        w->addComponent<eng::BoxCollider>()->setSize({30, 6, 4});
        return w;
    }

    // A traffic car of `templateName` standing across the truck's path `ahead` metres in front,
    // set up on a one-leg circuit the way a spawn point sets it up (its mass from the level).
    eng::GameObject* trafficAhead(const std::string& templateName, float ahead) {
        eng::GameObject* path = world.createObject("Circuit");
        const eng::Vec3 at = position() + forward() * (ahead + 4.0f + 1.5f);
        const eng::Vec3 across = glm::cross(eng::Vec3(0, 1, 0), forward());
        for (int k = 0; k < 2; ++k) {
            eng::GameObject* w = world.createObject("wp" + std::to_string(k), path);
            w->transform().setPosition(at + across * (k == 0 ? -200.0f : 200.0f));
        }
        auto* circuit = path->addComponent<eng::WaypointCircuit>();
        circuit->collectChildren();
        eng::PrefabRef p = world.prefab(templateName);
        if (!p) return nullptr;
        eng::GameObject* c = world.instantiate(*p, at, eng::Quat(1, 0, 0, 0));
        auto* ai = c->getComponent<TrafficCar>();
        ai->wp = path;
        ai->cWP = 1;
        ai->Start1();
        // It waits at the crossing: stopped, its probe off, as after an earlier knock.
        ai->moveSpeed = 0;
        ai->startStopAI = true;
        return c;
    }

    // Drives a manoeuvre and reports it.
    RunResult drive(Manoeuvre m) {
        tracking = true;
        peakG = 0;
        switch (m) {
            case Manoeuvre::Careful: {
                // Gentle start to 40 km/h, a lane change, a long bend each way, gentle stop.
                cruise(40, 12, 0, 0.2f);
                for (float s : {0.08f, -0.08f}) cruise(40, 2.5f, s, 0.2f);
                cruise(40, 6, 0.1f, 0.2f);
                cruise(40, 6, -0.1f, 0.2f);
                brake(0.3f);
                break;
            }
            case Manoeuvre::Slalom: {
                cruise(controller->maxSpeed(), 25);
                for (int k = 0; k < 6; ++k) cruise(controller->maxSpeed(), 1.4f, k % 2 ? -1.0f : 1.0f);
                brake();
                break;
            }
            case Manoeuvre::HandbrakeTurn: {
                cruise(controller->maxSpeed(), 25);
                CarInput::x() = 1;
                CarInput::y() = 0;
                CarInput::h() = 1;
                run(2.5f);
                CarInput::x() = 0;
                brake();
                break;
            }
            case Manoeuvre::Wall50: {
                // Into a building at 50 km/h, not quite square, then back away from it.
                runUpTo(50);
                wallAhead(8, kCrashAngle);
                impact(50);
                backAway();
                break;
            }
            case Manoeuvre::Roll: {
                // At 40 km/h a kerb tips the truck over onto its side.
                runUpTo(40);
                const eng::Vec3 across = glm::cross(eng::Vec3(0, 1, 0), forward());
                body->setAngularVelocity(forward() * -7.0f);
                body->setVelocity(body->velocity() + eng::Vec3(0, 3, 0) + across * 2.0f);
                CarInput::y() = 0;
                run(3);
                break;
            }
        }
        tracking = false;
        settleAndCount();
        return result();
    }

    // Runs at `kmh` into whatever stands ahead; notes the speed before and after.
    void impact(float kmh) {
        float before = speed();
        bool hit = false;
        int after = 0;
        const int32_t health = mission->cargoHealth;
        for (int i = 0; i < 800; ++i) {
            const float s = speed();
            if (!hit) {
                cruise(kmh, kStep);
                if (mission->cargoHealth != health || s < before - 4) {
                    hit = true;
                    speedBefore = before;
                } else {
                    before = s;
                }
            } else {
                CarInput::y() = 0;
                frame();
                if (++after == static_cast<int>(kAfterImpact / kStep)) {
                    speedAfter = speed();
                    break;
                }
            }
        }
        if (!hit) speedBefore = before;
        CarInput::y() = 0;
    }

    // Reverses for a few seconds, as a player does after a crash: what fell off stays behind.
    void backAway() {
        CarInput::x() = 0;
        CarInput::y() = -1;
        run(3);
        CarInput::y() = 0;
    }

    // A hit at `kmh` into a wall or a traffic car (of template `what`, empty: a wall), then
    // backing away from it.
    RunResult hitAt(float kmh, const std::string& what, float angle = kCrashAngle) {
        tracking = true;
        runUpTo(kmh);
        if (what.empty())
            wallAhead(6, angle);
        else
            trafficAhead(what, 6);
        impact(kmh);
        backAway();
        tracking = false;
        settleAndCount();
        return result();
    }

    RunResult result() const {
        RunResult r;
        r.items = mission->startCargoItemCount;
        r.lost = mission->startCargoItemCount - mission->cargoItemCount;
        r.healthLost = mission->startCargoHealth - mission->cargoHealth;
        r.peakG = peakG;
        r.speedBefore = speedBefore;
        r.speedAfter = speedAfter;
        r.upright = upright();
        r.minUp = minUp;
        r.topSpeed = topSpeed;
        return r;
    }

    eng::World world;
    GameManager* settings = nullptr;
    Mission* mission = nullptr;
    eng::GameObject* truck = nullptr;
    PlayerCar* car = nullptr;
    eng::TruckController* controller = nullptr;
    eng::RigidBody* body = nullptr;
    bool tracking = false;
    static constexpr size_t kWindow = 16;
    std::vector<eng::Vec3> velocities;
    float minUp = 1;
    float peakG = 0, topSpeed = 0, speedBefore = 0, speedAfter = 0;
};

}  // namespace lc::drivetest
