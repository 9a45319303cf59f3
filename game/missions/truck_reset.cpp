#include "game/missions/truck_reset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/truck_controller.h"
#include "game/missions/cargo_item.h"
#include "game/missions/mission.h"
#include "game/truck/car_input.h"
#include "game/truck/player_car.h"

namespace lc {

namespace {

// Tilt past which the truck counts as on its side: its up axis less than 45 degrees above
// the horizon (cos 45).
constexpr float kUpsetUp = 0.707f;
constexpr float kPressing = 0.3f;  // share of the pedal that means the driver wants to move
constexpr float kMaxRoadWidth = 30;  // m: wider "Road" objects are ground, not a road piece
constexpr float kClearance = 1.0f;   // m kept free around the truck where it is put down
constexpr float kSpotStep = 5.0f;    // m along the road between the spots tried
constexpr int kSpots = 12;           // spots tried ahead of the nearest one

// World corners of the box colliders of `o` and everything under it.
void boxCorners(const eng::GameObject& o, std::vector<eng::Vec3>& out) {
    for (const eng::BoxCollider* box : o.getComponents<eng::BoxCollider>()) {
        const eng::Vec3 h = box->size() * 0.5f;
        for (int i = 0; i < 8; ++i) {
            const eng::Vec3 c = box->center() + eng::Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            out.push_back(o.transform().transformPoint(c));
        }
    }
    for (const eng::GameObject* child : o.children())
        if (child->activeInHierarchy()) boxCorners(*child, out);
}

// The ground rectangle (min x, max x, min z, max z) that `corners` cover in a frame at `origin`
// with axes `right` and `along`.
struct Footprint {
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    bool empty() const { return x0 > x1; }
};
Footprint footprint(const std::vector<eng::Vec3>& corners, const eng::Vec3& origin, const eng::Vec3& right,
                    const eng::Vec3& along) {
    Footprint f;
    for (const eng::Vec3& c : corners) {
        const eng::Vec3 d = c - origin;
        const float x = glm::dot(d, right), z = glm::dot(d, along);
        f.x0 = std::min(f.x0, x), f.x1 = std::max(f.x1, x), f.z0 = std::min(f.z0, z), f.z1 = std::max(f.z1, z);
    }
    return f;
}

}  // namespace

void TruckReset::describe(eng::TypeBuilder<TruckReset>& t) {
    t.field("resetAfter", &TruckReset::resetAfter);
    t.field("stuckSpeed", &TruckReset::stuckSpeed);
    t.field("lift", &TruckReset::lift);
    t.field("laneOffset", &TruckReset::laneOffset);
    t.field("upsetTime", &TruckReset::upsetTime);
    t.field("resets", &TruckReset::resets);
    t.method("ResetToRoad", &TruckReset::ResetToRoad);
}

bool TruckReset::Upset() const { return glm::dot(transform().up(), eng::math::kUp) < kUpsetUp; }

void TruckReset::onFrame() {
    if (!Mission::cMission()) {
        upsetTime = 0;  // nothing to rescue before the start or after the end
        return;
    }
    const auto* vc = getComponent<eng::TruckController>();
    const float speed = vc ? vc->speed() : 0.0f;
    // The pedal the truck itself was given (a replay gives it without the driving controls).
    const float pedal = vc ? vc->throttleInput() : CarInput::y();
    const bool stuck = std::fabs(pedal) > kPressing && speed < stuckSpeed;
    if (!Upset() && !stuck) {
        upsetTime = 0;
        return;
    }
    upsetTime += world().time().gameDelta;
    if (upsetTime >= resetAfter) {
        upsetTime = 0;
        ResetToRoad();
    }
}

bool TruckReset::ResetToRoad() {
    const eng::Vec3 at = transform().position();
    // The nearest point on any road piece's centre line (a piece runs along its own z axis).
    float best = 1e30f;
    eng::Vec3 point{0}, along{0, 0, 1}, up = eng::math::kUp;
    for (eng::GameObject* road : world().findAllWithTag("Road")) {
        const eng::Transform& r = road->transform();
        const eng::Vec3 s = r.lossyScale();
        if (s.x > kMaxRoadWidth || s.z < s.x) continue;
        const eng::Vec3 axis = r.forward();
        const eng::Vec3 top = r.position() + r.up() * (s.y * 0.5f);
        const float t = eng::math::clamp(glm::dot(at - top, axis), -s.z * 0.5f, s.z * 0.5f);
        const eng::Vec3 p = top + axis * t;
        const float d = eng::math::distance(p, at);
        if (d < best) best = d, point = p, along = axis, up = r.up();
    }
    if (best >= 1e30f) {
        eng::log::warn("TruckReset on '", gameObject().path(), "': no road in the level to put the truck back on");
        return false;
    }
    // Face along the road in the direction nearer to the truck's own heading.
    eng::Vec3 heading = transform().forward();
    heading.y = 0;
    eng::Vec3 flat = along;
    flat.y = 0;
    if (glm::dot(heading, flat) < 0) along = -along;
    const eng::Vec3 right = eng::math::normalize(glm::cross(up, along));
    // Not onto a car: one standing there (the car just hit, the one being overtaken) would
    // hold the truck inside it, and every later reset would put it back in the same place.
    // The first spot ahead along the road that no traffic car or trailer covers.
    // The truck's own footprint in its own frame (it may lie on its side now).
    std::vector<eng::Vec3> own;
    boxCorners(gameObject(), own);
    for (eng::Vec3& c : own) c = transform().inverseTransformPoint(c);
    const Footprint truck = footprint(own, {0, 0, 0}, eng::math::kRight, eng::Vec3(0, 0, 1));
    std::vector<std::vector<eng::Vec3>> others;
    for (const char* tag : {"CarAI", "Pricep"})
        for (eng::GameObject* car : world().findAllWithTag(tag)) {
            if (!car->activeInHierarchy() || car == &gameObject()) continue;
            others.emplace_back();
            boxCorners(*car, others.back());
        }
    eng::Vec3 place = point + right * laneOffset + up * lift;
    for (int i = 0; i <= kSpots && !truck.empty(); ++i) {
        const eng::Vec3 spot = point + along * (kSpotStep * static_cast<float>(i)) + right * laneOffset + up * lift;
        const bool taken = std::any_of(others.begin(), others.end(), [&](const std::vector<eng::Vec3>& corners) {
            const Footprint f = footprint(corners, spot, right, along);
            return !f.empty() && f.x1 > truck.x0 - kClearance && f.x0 < truck.x1 + kClearance &&
                   f.z1 > truck.z0 - kClearance && f.z0 < truck.z1 + kClearance;
        });
        if (!taken) {
            place = spot;
            break;
        }
        if (i == kSpots)
            eng::log::warn("TruckReset on '", gameObject().path(), "': traffic covers the road ahead; put back among it");
    }
    const eng::Quat rotation = eng::math::lookRotation(along, up);

    // The load that is still on board, by its place on the truck as it was loaded.
    auto* car = getComponent<PlayerCar>();
    const eng::Transform* checkPoint = car && car->cargoCP ? car->cargoCP.get() : nullptr;
    std::vector<CargoItem*> aboard;
    if (car)
        for (auto& ref : car->cargoList) {
            eng::GameObject* item = ref.get();
            auto* cargo = item ? item->getComponent<CargoItem>() : nullptr;
            if (!cargo || !item->parent() || !item->activeInHierarchy()) continue;  // counted lost, or hidden
            if (checkPoint && eng::math::distance(item->transform().position(), checkPoint->position()) >
                                  CargoItem::kLostDistance)
                continue;
            aboard.push_back(cargo);
        }

    transform().setPositionAndRotation(place, rotation);
    if (auto* body = getComponent<eng::RigidBody>()) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    for (CargoItem* cargo : aboard) {
        eng::Transform& t = cargo->transform();
        t.setLocalPosition(cargo->startPosition);
        t.setLocalRotation(eng::math::euler(cargo->startRotetion));
        if (eng::RigidBody* body = cargo->rigid.get()) {
            body->setVelocity({0, 0, 0});
            body->setAngularVelocity({0, 0, 0});
        }
    }
    ++resets;
    eng::log::info("TruckReset: '", gameObject().name(), "' put back on the road at (", place.x, ", ", place.y, ", ",
                   place.z, ") with ", aboard.size(), " items aboard");
    return true;
}

}  // namespace lc
