#pragma once
// A headless world with physics, a flat ground and a small truck built in code: a 2.5 x 1 x 7 m
// body box of 6 t on four wheels, with helpers to drive it and to load loose cargo on its bed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/truck_controller.h"
#include "engine/vehicle/vehicle_types.h"

namespace eng::vehicletest {

// Truck geometry along the truck's own axes (x right, y up, z forward), metres.
constexpr float kBodyHalfHeight = 0.5f;
constexpr float kWheelX = 1.05f, kWheelZ = 2.4f, kWheelY = -0.9f;
constexpr float kWheelRadius = 0.5f;
// Standing height of the truck's origin with the wheels just touching the ground.
constexpr float kRideHeight = -kWheelY + kWheelRadius;

struct TruckScene {
    World world;
    PhysicsSystem* physics = nullptr;
    GameObject* ground = nullptr;
    GameObject* truck = nullptr;
    TruckController* controller = nullptr;
    RigidBody* body = nullptr;
    std::vector<GameObject*> wheels;  // front left, front right, rear left, rear right
    std::vector<GameObject*> cargo;
    std::vector<float> hits;  // what the collision listener heard, m/s
    std::vector<std::string> errors;

    // `build` false leaves the truck to the test (no truck is made).
    explicit TruckScene(bool build = true, const Vec3& at = {0, kRideHeight, 0}, const Quat& turn = Quat(1, 0, 0, 0)) {
        registerPhysicsTypes();
        registerVehicleTypes();
        physics = &world.addSystem<PhysicsSystem>();
        log::setSink([this](log::Level level, const std::string& line) {
            if (level >= log::Level::Warn) errors.push_back(line);
        });
        ground = world.createObject("Ground");
        ground->addComponent<PlaneCollider>();
        if (build) makeTruck(at, turn);
    }
    ~TruckScene() {
        log::setSink({});
        TruckController::setInputSource({});
    }

    void makeTruck(const Vec3& at, const Quat& turn = Quat(1, 0, 0, 0)) {
        truck = world.createObject("Truck");
        truck->transform().setPositionAndRotation(at, turn);
        truck->addComponent<BoxCollider>()->setSize({2.5f, 2 * kBodyHalfHeight, 7});
        body = truck->addComponent<RigidBody>();
        body->setMass(6000);
        controller = truck->addComponent<TruckController>();
        controller->ignoredTag = "Cargo";  // what the game's trucks set
        const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        const Vec3 spots[] = {{-kWheelX, kWheelY, kWheelZ}, {kWheelX, kWheelY, kWheelZ},
                              {-kWheelX, kWheelY, -kWheelZ}, {kWheelX, kWheelY, -kWheelZ}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = world.createObject(names[i], truck);
            w->transform().setLocalPosition(spots[i]);
            wheels.push_back(w);
            controller->wheels.push_back(w);
        }
        controller->wheelRadius = kWheelRadius;
        controller->setCollisionListener([this](float m) { hits.push_back(m); });
    }

    // Loose boxes of 0.8 m and 100 kg on the bed, in rows of two from the front; tagged "Cargo".
    void loadCargo(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject* c = world.createObject("Cargo" + std::to_string(i), truck);
            c->setTag("Cargo");
            c->transform().setLocalPosition({i % 2 ? 0.55f : -0.55f, kBodyHalfHeight + 0.41f, 2.5f - (i / 2) * 1.2f});
            c->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
            auto* rb = c->addComponent<RigidBody>();
            rb->setMass(100);
            rb->setCcdMotionThreshold(0.2f);
            rb->setCcdSweptSphereRadius(0.3f);
            cargo.push_back(c);
        }
    }

    // A cargo item counts as on the bed while it is above the bed and within its outline.
    int cargoOnBed() const {
        int n = 0;
        const Quat toTruck = glm::inverse(truck->transform().rotation());
        for (GameObject* c : cargo) {
            const Vec3 p = toTruck * (c->transform().position() - truck->transform().position());
            if (p.y > kBodyHalfHeight && std::fabs(p.x) < 1.25f && std::fabs(p.z) < 3.5f) ++n;
        }
        return n;
    }

    // A static box; `tag` names it for the collision rules.
    GameObject* staticBox(const std::string& name, const Vec3& at, const Vec3& size, const std::string& tag = "") {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->setSize(size);
        if (!tag.empty()) o->setTag(tag);
        return o;
    }

    void drive(float throttle, float brake = 0, float steer = 0, float handbrake = 0) {
        controller->useDriverInput = false;
        controller->setInputs(throttle, brake, steer, handbrake);
    }
    // Frames of 0.02 s: one physics step each.
    void run(float seconds) {
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) world.frame(0.02f);
    }
    // Runs until the speed reaches `kmh` or `limit` seconds pass; the seconds it took.
    float runUntilSpeed(float kmh, float limit) {
        float t = 0;
        while (controller->speed() < kmh && t < limit) {
            world.frame(0.02f);
            t += 0.02f;
        }
        return t;
    }

    Vec3 position() const { return truck->transform().position(); }
    Vec3 forward() const { return truck->transform().rotation() * math::kForward; }
    Vec3 up() const { return truck->transform().rotation() * math::kUp; }
    // Heading in degrees about world up, + turning right (towards +x) from +z.
    float heading() const {
        const Vec3 f = forward();
        return std::atan2(f.x, f.z) * math::kRad2Deg;
    }
};

}  // namespace eng::vehicletest
