/*
 * Steers a car through a few shared fields. Start1 binds the circuit and picks the target, CheckF
 * sets moveSpeed from what the forward probe meets, and onFrame eases _speed towards moveSpeed
 * while it turns and moves the car. A hit, or a load seen ahead, starts StopAI, which holds the
 * car at 0 for a random time; startStopAI keeps CheckF from changing the speed meanwhile.
 */
#include "game/traffic/traffic_car.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/collision.h"
#include "engine/physics/raycast.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/waypoint_circuit.h"
#include "game/missions/game_manager.h"
#include "game/traffic/traffic_car_culler.h"
#include "game/traffic/traffic_spawn_point.h"

namespace lc {

namespace {

bool isTruckTag(const std::string& tag) {
    return tag == "Player" || tag == "PlayerTruck" || tag == "TruckBody";
}

// Wider than isTruckTag: a "CarAI" or "Pricep" ahead halts the car, but touching one does not
// start the stop routine.
bool haltsCar(const std::string& tag) { return tag == "CarAI" || tag == "Pricep" || isTruckTag(tag); }

}  // namespace

void TrafficCar::describe(eng::TypeBuilder<TrafficCar>& t) {
    t.field("wp", &TrafficCar::wp);
    t.field("myTransform", &TrafficCar::myTransform);
    t.field("target", &TrafficCar::target);
    t.field("cWP", &TrafficCar::cWP);
    t.field("wpCount", &TrafficCar::wpCount);
    t.field("rotationSpeed", &TrafficCar::rotationSpeed);
    t.field("moveSpeed", &TrafficCar::moveSpeed);
    t.field("maxDistance", &TrafficCar::maxDistance);
    t.field("startStopAI", &TrafficCar::startStopAI);
    t.field("waypointCircuit", &TrafficCar::waypointCircuit);
    t.field("carSpawnerScript", &TrafficCar::carSpawnerScript);
    t.field("cWheels", &TrafficCar::cWheels);
    t.field("r", &TrafficCar::r);
    t.field("colorBody", &TrafficCar::colorBody);
    t.field("materialNumber", &TrafficCar::materialNumber);
    t.field("ad", &TrafficCar::ad);
    t.field("adPoint", &TrafficCar::adPoint);
    t.field("_speed", &TrafficCar::_speed);
    t.field("garageAi", &TrafficCar::garageAi);
    t.field("massScale", &TrafficCar::massScale);
    // CheckF and FixRotation are also the strings that the timer calls of this class use, so a
    // rename has to touch both places.
    t.method("Start1", &TrafficCar::Start1);
    t.method("FixRotation", &TrafficCar::FixRotation);
    t.method("CheckF", &TrafficCar::CheckF);
    t.method("StopAI", &TrafficCar::StopAI);
}

// Picks a new paint at each activation, so a car reused from the pool can come back in another
// colour.
void TrafficCar::onActivate() {
    if (eng::MeshRenderer* body = colorBody.get()) {
        eng::Random& rng = world().random();
        const float red = rng.range(0.0f, 1.0f);
        const float green = rng.range(0.0f, 1.0f);
        const float blue = rng.range(0.0f, 1.0f);
        body->SetColor(eng::Color{red, green, blue, 1}, materialNumber);
    }
    // Cancelled before it is started again, so that repeated activation keeps a single probe
    // timer.
    cancelInvoke("CheckF");
    invokeRepeating("CheckF", 0, kProbePeriod);
    // A garage car has no spawn point to call Start1 for it, so it starts itself, with its culler
    // off so that distance does not send it to the pool.
    if (garageAi) {
        if (auto* culler = gameObject().getComponentInChildren<TrafficCarCuller>(true)) culler->setEnabled(false);
        Start1();
    }
}

// Expects wp and cWP to be set already, as the spawn point does. Without wp it takes a circuit
// found in the world, from waypoint 0. With no usable circuit the target stays empty, and onFrame
// then neither turns nor moves the car.
void TrafficCar::Start1() {
    myTransform = &transform();
    if (!wp) {
        if (auto* path = world().findComponent<eng::WaypointCircuit>()) {
            wp = &path->gameObject();
            cWP = 0;
        }
    }
    eng::WaypointCircuit* circuit = wp ? wp->getComponent<eng::WaypointCircuit>() : nullptr;
    if (!circuit || circuit->count() == 0) {
        eng::log::warn("TrafficCar '", gameObject().name(), "': no waypoint circuit to drive");
        wpCount = 0;
        waypointCircuit = nullptr;
        target = nullptr;
        return;
    }
    wpCount = circuit->count();
    // Ends a StopAI wait left from the car's earlier use, which would otherwise wake later and
    // overwrite the speed and rotation set here.
    stopAllRoutines();
    waypointCircuit = circuit;
    target = circuit->waypoint(cWP);
    if (garageAi) {
        if (target) transform().setPosition(target->position());
    } else {
        const GameManager* gm = GameManager::myGameManager();
        moveSpeed = gm ? gm->carAISpeed : 7.0f;
        // The level's mass is scaled per car: without level settings a massScale of 2 gives 100 *
        // 2 = 200.
        if (auto* body = getComponent<eng::RigidBody>()) body->setMass((gm ? gm->carAIMass : 100.0f) * massScale);
    }
    startStopAI = false;
    // Looks at the waypoint after the target, since a garage car stands exactly on the target and
    // would have no direction to face. The index wraps: of 4 waypoints, cWP 2 looks at 3 and cWP 3
    // looks at 0.
    const int next = cWP + 1 < wpCount ? cWP + 1 : 0;
    if (eng::Transform* n = circuit->waypoint(next)) transform().lookAt(n->position());
    invoke("FixRotation", 1);
}

void TrafficCar::FixRotation() {
    const eng::Vec3 e = transform().eulerAngles();  // each in 0..360
    // Angles run from 0 to 360, so a small roll to the other side reads as nearly 360. A roll of
    // 357 is 3 degrees off and stays; 350 is 10 degrees off and is set to 0. Pitch and yaw are
    // kept.
    if (e.z > 5 && e.z < 355) transform().setEulerAngles({e.x, e.y, 0});
    if (gameObject().activeInHierarchy()) invoke("FixRotation", 1);
}

void TrafficCar::onFrame() {
    const float dt = world().time().gameDelta;
    eng::Transform& self = transform();
    eng::Transform* goal = target.get();
    if (moveSpeed > 0 && goal) {
        const eng::Vec3 to = goal->position() - self.position();
        // A direction of almost no length gives no usable rotation, so the turn is skipped when
        // the car is practically on its waypoint.
        if (eng::math::length(to) > 1e-4f) {
            const eng::Quat look = eng::math::lookRotation(to);
            // The step is a share of what is left to turn: at 1.7 and a frame of 0.02 s, 3.4
            // percent.
            self.setRotation(eng::math::slerp(self.rotation(), look, rotationSpeed * dt));
        }
    }
    // Speed follows the command with a short lag. At dt 0.02 the factor is 0.2, so a car at 7 told
    // to halt still does 5.6 after one frame.
    _speed = eng::math::lerp(_speed, moveSpeed, dt * 10);
    if (goal) {
        if (eng::math::distance(self.position(), goal->position()) > maxDistance) {
            self.translate(self.forward() * (_speed * dt));
        } else {
            eng::WaypointCircuit* circuit = waypointCircuit.get();
            // The last waypoint leads back to 0. A garage car also jumps there instead of driving
            // the closing stretch; the next frame finds it within maxDistance and moves its target
            // on to the following waypoint.
            if (cWP + 1 == wpCount) {
                cWP = 0;
                if (garageAi && circuit) {
                    target = circuit->waypoint(0);
                    if (target) self.setPosition(target->position());
                }
            } else {
                cWP = cWP + 1;
            }
            target = circuit ? circuit->waypoint(cWP) : nullptr;
        }
    }
    // Tests the commanded speed, not _speed, so the wheels stop at once while the body still rolls
    // out.
    if (moveSpeed > 0) {
        r = r + moveSpeed * dt;
        // The turn per frame is the accumulated angle, so the wheels spin ever faster. One turn
        // for all four (as Transform::rotate would make it for each).
        const eng::Quat spin = eng::math::angleAxis(r, eng::math::kRight);
        for (const auto& w : cWheels)
            if (eng::Transform* wheel = w.get()) wheel->setLocalRotation(wheel->localRotation() * spin);
    }
}

void TrafficCar::CheckF() {
    if (startStopAI) return;
    eng::physics::RaycastFilter filter;
    // The probe starts inside the car's own box; it must not see itself.
    filter.ignoreBody = getComponent<eng::RigidBody>();
    eng::RaycastHit hit;
    const eng::Vec3 origin = transform().position() + eng::math::kUp * kProbeHeight;
    if (!eng::physics::raycast(origin, transform().forward(), kProbeLength, hit, filter)) {
        ad = nullptr;
        // Gets a car moving again that an earlier probe had halted.
        moveSpeed = kClearSpeed;
        return;
    }
    ad = hit.gameObject;
    adPoint = hit.point;
    if (haltsCar(hit.tag())) moveSpeed = 0;
    const std::string& name = hit.name();
    // Matches anywhere in the name and minds case: "Truck2" counts, "truck2" does not. This test
    // is separate from the tag test, so an object can halt the car, start the stop routine, or do
    // both.
    const bool meetsLoad = name.find("cargo") != std::string::npos || name.find("Tr") != std::string::npos;
    if (meetsLoad && !startStopAI && gameObject().activeInHierarchy()) beginStop();
}

void TrafficCar::onCollisionEnter(const eng::Collision& collision) {
    if (garageAi || !collision.gameObject) return;
    // Further touches during the wait start no second routine, which would remember a speed of 0.
    if (isTruckTag(collision.tag()) && !startStopAI) beginStop();
}

void TrafficCar::beginStop() { startRoutine(StopAI()); }

eng::Routine TrafficCar::StopAI() {
    // May be 0 if the probe had already halted the car. It then stays halted after the wait until
    // a clear probe in CheckF restores kClearSpeed.
    const float remembered = moveSpeed;
    startStopAI = true;
    moveSpeed = 0;
    // Outside the driving level (a garage car) there are no level settings: their defaults hold.
    const GameManager* gm = GameManager::myGameManager();
    const float lo = gm ? gm->carAIHitMinTime : 10.0f;
    const float hi = gm ? gm->carAIHitMaxTime : 20.0f;
    co_await eng::waitSeconds(world().random().range(lo, hi));
    // Drops the pitch and roll the impact left and keeps the heading, so the car sets off upright.
    transform().setRotation(eng::math::yawOnly(transform().rotation()));
    startStopAI = false;
    moveSpeed = remembered;
}

}  // namespace lc
