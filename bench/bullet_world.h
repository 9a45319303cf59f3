/*
 * Owns a complete Bullet simulation together with the shapes and objects put into it. A shape
 * comes from box() and is then handed to body() or addStatic(), which set up an object, add it to
 * the world and keep it in a vector. Bullet holds raw pointers to all of these, and stepping is
 * left to the user.
 */
#pragma once
// Bullet on its own, set up as the engine sets up its world, for benchmarks that compare the
// engine's physics with bare Bullet on the same scene.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace bench {

// Member order matters: the dispatcher needs the config, and the world needs all four members
// above it.
struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    static btVector3 bt(const eng::Vec3& v) { return {v.x, v.y, v.z}; }
    static btQuaternion bt(const eng::Quat& q) { return {q.x, q.y, q.z, q.w}; }

    BulletWorld() {
        // The engine's world settings, so that only the engine's own work differs.
        config.setPlaneConvexMultipointIterations();
        config.setConvexConvexMultipointIterations();
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false);
    }
    ~BulletWorld() {
        // The vectors are freed before the world, so it must let go of their objects first.
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }

    btCollisionShape* box(const eng::Vec3& size) {
        // Bullet takes half extents: a 2 x 1.5 x 4.5 box is passed as 1 x 0.75 x 2.25.
        shapes.emplace_back(new btBoxShape(bt(size * 0.5f)));
        return shapes.back().get();
    }
    btRigidBody* body(btCollisionShape* shape, float mass, const btTransform& at) {
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        bodies.emplace_back(new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia)));
        btRigidBody* b = bodies.back().get();
        b->setWorldTransform(at);
        b->setFriction(0.6f);
        b->setSleepingThresholds(0.2f, 0.25f);
        // Bullet scales velocity by (1 - damping)^dt, so this gives exp(-0.05 dt), about 5% of the
        // spin lost per second.
        b->setDamping(0, 1 - std::exp(-0.05f));
        world.addRigidBody(b);
        return b;
    }
    void addStatic(btCollisionShape* s, const eng::Vec3& p) {
        statics.emplace_back(new btCollisionObject());
        btCollisionObject* o = statics.back().get();
        o->setCollisionShape(s);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(p)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setFriction(0.6f);
        world.addCollisionObject(o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
        o->forceActivationState(ISLAND_SLEEPING);
    }
};

}  // namespace bench
