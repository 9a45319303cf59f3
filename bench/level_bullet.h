/*
 * Takes a snapshot of a running engine world in the constructor, then advances that copy on its
 * own through step(). Each step first places the traffic bodies and casts the probes that fall
 * due, then lets Bullet simulate one frame, the truck's vehicle included. The copy reads nothing
 * more from the engine's objects except the collision shapes, which both worlds share.
 */
#pragma once
// The driving level's physics in bare Bullet: every collision object of the engine's world
// copied (same shapes, placements, masses, materials, filters), the truck's raycast vehicle
// rebuilt with the same wheels and the same engine force, the traffic bodies driven round
// circles by setting their placement every step as the traffic does, and each traffic car's
// forward probe every 0.25 s. The reference for what the engine adds on top of Bullet.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/bullet_world.h"
#include "bench/level_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/truck_controller.h"

namespace bench {

struct BareLevel : BulletWorld {
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    // `centre` is the middle of the car's circle and `phase` its starting angle in radians, which
    // also staggers its probes.
    struct Car {
        btRigidBody* body;
        btVector3 centre;
        double phase;
    };
    std::vector<Car> traffic;
    double t = 0;

    // The engine's level must outlive this: the shapes are its own.
    explicit BareLevel(eng::World& level) {
        eng::PhysicsSystem& physics = *level.system<eng::PhysicsSystem>();
        btDiscreteDynamicsWorld& src = physics.dynamicsWorld();
        auto* truck = level.findComponent<eng::TruckController>();
        // Without a truck no vehicle is built, and the rest of the scene is still copied.
        btRaycastVehicle* truckVehicle = truck ? truck->bulletVehicle() : nullptr;
        btRigidBody* truckChassis = nullptr;
        btRigidBody* chassis = nullptr;
        if (truckVehicle) truckChassis = truckVehicle->getRigidBody();
        const btCollisionObjectArray& objects = src.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : 0;
            const int mask = proxy ? proxy->m_collisionFilterMask : 0;
            btRigidBody* rb = btRigidBody::upcast(o);
            // Objects that are not rigid bodies have no mass or velocity, so a plain collision
            // object is enough for them.
            if (!rb) {
                statics.emplace_back(new btCollisionObject());
                btCollisionObject* c = statics.back().get();
                c->setCollisionShape(o->getCollisionShape());
                c->setWorldTransform(o->getWorldTransform());
                c->setCollisionFlags(o->getCollisionFlags());
                c->setFriction(o->getFriction());
                c->setRestitution(o->getRestitution());
                world.addCollisionObject(c, group, mask);
                c->forceActivationState(o->getActivationState());
                continue;
            }
            // Bullet stores the inverse mass, 0 for a body that forces cannot move; such a body
            // gets mass 0 again instead of a division by zero.
            const float mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb->getCollisionShape(), rb->getLocalInertia());
            bodies.emplace_back(new btRigidBody(info));
            btRigidBody* b = bodies.back().get();
            b->setCollisionFlags(rb->getCollisionFlags());
            b->setCenterOfMassTransform(rb->getCenterOfMassTransform());
            b->setLinearVelocity(rb->getLinearVelocity());
            b->setAngularVelocity(rb->getAngularVelocity());
            b->setFriction(rb->getFriction());
            b->setRestitution(rb->getRestitution());
            b->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
            b->setSleepingThresholds(rb->getLinearSleepingThreshold(), rb->getAngularSleepingThreshold());
            b->setCcdMotionThreshold(rb->getCcdMotionThreshold());
            b->setCcdSweptSphereRadius(rb->getCcdSweptSphereRadius());
            b->setLinearFactor(rb->getLinearFactor());
            b->setAngularFactor(rb->getAngularFactor());
            world.addRigidBody(b, group, mask);
            // Must follow addRigidBody, which can overwrite a body's gravity with the world's. The
            // activation state comes after it too, since adding a static body puts it to sleep.
            b->setGravity(rb->getGravity());
            b->forceActivationState(rb->getActivationState());
            if (rb == truckChassis) chassis = b;
            eng::RigidBody* owner = physics.bodyOf(o);
            if (owner && owner->gameObject().tag() == "CarAI") {
                const btVector3 at = rb->getCenterOfMassTransform().getOrigin();
                // The centre lies 6 m to the -x side, so angle 0 is the car's copied position.
                // Phases run 0, 1, 2... in the order the cars are found.
                traffic.push_back({b, at - btVector3(6, 0, 0), double(traffic.size())});
            }
        }
        if (chassis) {
            raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
            btRaycastVehicle::btVehicleTuning tuning;
            vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
            vehicle->setCoordinateSystem(truckVehicle->getRightAxis(), truckVehicle->getUpAxis(),
                                         truckVehicle->getForwardAxis());
            for (int w = 0; w < truckVehicle->getNumWheels(); ++w) {
                const btWheelInfo& from = truckVehicle->getWheelInfo(w);
                vehicle->addWheel(from.m_chassisConnectionPointCS, from.m_wheelDirectionCS, from.m_wheelAxleCS,
                                  from.m_suspensionRestLength1, from.m_wheelsRadius, tuning, from.m_bIsFrontWheel);
                // Overwrites the whole wheel, so the default tuning passed to addWheel does not
                // matter, and steering, brake and engine force carry over. They then keep these
                // values, as step() does not change them. The index matches because wheels are
                // added in the same order to an empty vehicle.
                vehicle->getWheelInfo(w) = from;
            }
            // The vehicle's forces do not wake a sleeping chassis, so it is kept from falling
            // asleep.
            chassis->setActivationState(DISABLE_DEACTIVATION);
            world.addAction(vehicle.get());
        }
    }
    ~BareLevel() {
        // Runs before the base destructor, while world and vehicle both still exist; the world
        // would otherwise keep a pointer to a freed action.
        if (vehicle) world.removeAction(vehicle.get());
    }

    void step() {
        const double before = t;
        t += kFrame;
        for (Car& car : traffic) {
            // 8 m/s on a 6 m radius is 1.33 rad/s; in 0.02 s the angle grows by about 0.027 rad,
            // or 16 cm of road.
            const double a = t * 8 / 6 + car.phase;
            btTransform pose = car.body->getCenterOfMassTransform();
            // The height is the body's own, so gravity and contacts still decide it.
            pose.setOrigin({car.centre.x() + float(6 * std::cos(a)), pose.getOrigin().y(),
                            car.centre.z() + float(6 * std::sin(a))});
            // A turn of -a about y takes +z to (-sin a, 0, cos a), the direction of travel along
            // the circle.
            pose.setRotation(btQuaternion(btVector3(0, 1, 0), float(-a)));
            car.body->setCenterOfMassTransform(pose);
            // Wakes the body even if it is kinematic; the world refreshes bounds only for active
            // objects, so a sleeping car would keep its old ones.
            car.body->activate(true);
            // The forward probe, every 0.25 s, cars spread over the period.
            const double offset = 0.25 * std::fmod(car.phase * 0.37, 1.0);
            // True when this step crosses a multiple of 0.25 s. With offset 0, going from 0.24 to
            // 0.26 takes the floor from 0 to 1 and casts once; car 1 has offset 0.0925 and so
            // casts at other times.
            if (std::floor((t + offset) / 0.25) != std::floor((before + offset) / 0.25)) {
                const btVector3 from = pose.getOrigin() + btVector3(0, 1, 0);
                const btVector3 to = from + pose.getBasis().getColumn(2) * 5;
                btCollisionWorld::ClosestRayResultCallback ray(from, to);
                // The hit is not used; only the cost of the cast counts.
                world.rayTest(from, to, ray);
            }
        }
        // With 0 substeps Bullet takes exactly one step of kFrame, instead of dividing the time
        // into its default 1/60 s steps and carrying the rest over.
        world.stepSimulation(kFrame, 0);
    }
};

}  // namespace bench
