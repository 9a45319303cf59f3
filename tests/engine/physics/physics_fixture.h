#pragma once
// A world with the physics system and helpers to build small scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"

namespace eng::testing {

// Writes down every contact callback its object hears.
class ContactLog : public Component {
public:
    struct Entry {
        std::string kind;   // "collision" or "trigger"
        std::string other;  // the other collider's object name
        std::string tag;    // its tag
        Vec3 relativeVelocity{0};
        std::vector<ContactPoint> contacts;
        std::string thisCollider;  // this side's collider's object name (collisions)
        double time = 0;
    };
    void onCollisionEnter(const Collision& c) override {
        entries.push_back({"collision", c.gameObject->name(), c.tag(), c.relativeVelocity, c.contacts,
                           c.thisCollider->gameObject().name(), world().time().game});
    }
    void onTriggerEnter(Collider& other) override {
        entries.push_back({"trigger", other.gameObject().name(), other.gameObject().tag(), Vec3(0), {}, "",
                           world().time().game});
    }
    int count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (auto& e : entries)
            if (e.kind == kind && (other.empty() || e.other == other)) ++n;
        return n;
    }
    std::vector<Entry> entries;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        registerPhysicsTypes();
        physics = &world.addSystem<PhysicsSystem>();
        log::setSink([this](log::Level level, const std::string& line) {
            if (level == log::Level::Error) errors.push_back(line);
        });
    }
    ~PhysicsTest() override { log::setSink({}); }

    // Advances the world by `seconds` of 0.02 s frames (one physics step each).
    void run(float seconds) {
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) world.frame(0.02f);
    }

    GameObject* box(const std::string& name, const Vec3& pos, const Vec3& size, float mass,
                    GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        o->transform().setPosition(pos);
        o->addComponent<BoxCollider>()->setSize(size);
        if (mass > 0) o->addComponent<RigidBody>()->setMass(mass);
        return o;
    }
    // A ground of 10 x 10 m static tiles whose top is at y = 0.
    void tiledGround(int tilesPerSide = 4) {
        const float half = tilesPerSide * 10 * 0.5f;
        for (int x = 0; x < tilesPerSide; ++x)
            for (int z = 0; z < tilesPerSide; ++z)
                box("Ground", {-half + 5 + x * 10.0f, -0.5f, -half + 5 + z * 10.0f}, {10, 1, 10}, 0);
    }

    World world;
    PhysicsSystem* physics = nullptr;
    std::vector<std::string> errors;
};

}  // namespace eng::testing
