#include "game/missions/truck_reset.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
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
    const bool stuck = std::fabs(CarInput::y()) > kPressing && speed < stuckSpeed;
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
    const eng::Vec3 place = point + right * laneOffset + up * lift;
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
