#include "game/cameras/car_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/base/scene_context.h"
#include "game/truck/player_car.h"

namespace lc {

void CarCamera::describe(eng::TypeBuilder<CarCamera>& t) {
    t.field("playerCar", &CarCamera::playerCar);
    t.field("playerRigid", &CarCamera::playerRigid);
    t.field("cam", &CarCamera::cam);
    t.field("f", &CarCamera::f);
    t.field("distance", &CarCamera::distance);
    t.field("height", &CarCamera::height);
    t.field("heightOffset", &CarCamera::heightOffset);
    t.field("heightDamping", &CarCamera::heightDamping);
    t.field("rotationDamping", &CarCamera::rotationDamping);
    t.field("minimumFOV", &CarCamera::minimumFOV);
    t.field("maximumFOV", &CarCamera::maximumFOV);
    t.field("tiltAngle", &CarCamera::tiltAngle);
    t.field("shakeDuration", &CarCamera::shakeDuration);
    t.field("shakePerHit", &CarCamera::shakePerHit);
    t.field("maxShake", &CarCamera::maxShake);
    t.field("shake", &CarCamera::shake);
    t.field("occlusionRadius", &CarCamera::occlusionRadius);
    t.field("minPullIn", &CarCamera::minPullIn);
    t.field("pullOutRate", &CarCamera::pullOutRate);
    t.readOnly("pulledIn", [](const CarCamera& c) { return c.pulledIn; });
    t.method("Shake", &CarCamera::Shake);
}

void CarCamera::onCreate() {
    // Hits and blasts of the truck shake the chase view (also while another view is on).
    SceneContext::current().truckSignals.shook.connect(this, [this](float hitSpeed) {
        if (gameObject().activeInHierarchy()) Shake(hitSpeed);
    });
}

void CarCamera::onStart() { findTruck(); }

// Whatever moved while the view was off, the side rays look again.
void CarCamera::onActivate() { sidesKnown_ = false; }

void CarCamera::findTruck() {
    if (!playerCar) {
        PlayerCar* truck = PlayerCar::playerCar();
        if (!truck) return;
        playerCar = &truck->transform();
    }
    playerRigid = playerCar->getComponent<eng::RigidBody>();
    cam = getComponent<eng::Camera>();
    // The view is blocked by the world and the traffic, not by the truck or its load.
    sight_.ignoreBody = playerRigid.get();
    sight_.accept = [](const eng::Collider& c) {
        const std::string& tag = c.gameObject().tag();
        return tag != "Cargo" && tag != "Player" && tag != "PlayerTruck" && tag != "TruckBody";
    };
    // Drawn between physics steps, the truck moves smoothly; the view moves with it.
    transform().setDrawnWith(playerCar.get());
}

void CarCamera::onFrame() {
    if (!playerCar) {
        findTruck();
        return;
    }
    const float dt = world().time().gameDelta;
    const eng::Vec3 velocity = playerRigid ? playerRigid->velocity() : eng::Vec3{0, 0, 0};
    const eng::Vec3 local = playerCar->inverseTransformDirection(velocity);
    tiltAngle = eng::math::lerp(tiltAngle, std::clamp(-local.x, -35.0f, 35.0f), 2 * dt);
    if (!cam) cam = getComponent<eng::Camera>();
    const float speed = eng::math::length(velocity);
    if (eng::Camera* c = cam.get()) c->fieldOfView = eng::math::lerp(minimumFOV, maximumFOV, speed * 3 / 150);
}

void CarCamera::onAfterFrame() {
    eng::Transform* truck = playerCar.get();
    eng::RigidBody* body = playerRigid.get();
    if (!truck || !body) return;
    const float dt = world().time().gameDelta;
    const eng::Vec3 velocity = body->velocity();
    const float speed = eng::math::length(velocity);
    const float forward = truck->inverseTransformDirection(velocity).z;
    float targetYaw = truck->eulerAngles().y;
    if (f) {
        rotationDamping = eng::math::lerp(0, 3, speed * 3 / 15 + 0.1f);
    } else if (forward * 3 <= -1) {
        targetYaw += 180;
        rotationDamping = eng::math::lerp(0, 3, speed * 3 / 40);
    } else if (forward * 3 >= 1) {
        rotationDamping = eng::math::lerp(0, 3, speed * 3 / 15 + 0.1f);
    }
    eng::Transform& self = transform();
    // Last frame's shake is not part of where the camera is.
    if (shakeOffset_ != eng::Vec3{0, 0, 0}) self.setPosition(self.position() - shakeOffset_);
    shakeOffset_ = {0, 0, 0};
    const float yaw = eng::math::lerpAngle(self.eulerAngles().y, targetYaw, rotationDamping * dt);
    const float correction = eng::math::lerp(-1, 0, speed * 3 / 20);
    const eng::Vec3 at = truck->position();
    // A pulled-in camera smooths its height from where the rules had it, not from where it stood.
    const bool wasPulled = pulledIn > 0 && eng::math::distance(self.position(), placed_) < 1e-4f;
    const float fromHeight = wasPulled ? ruleHeight_ : self.position().y;
    const float newHeight = eng::math::lerp(fromHeight, at.y + height + correction, heightDamping * dt);
    eng::Vec3 p = at - (eng::math::euler(0, yaw, 0) * eng::math::kForward) * distance;
    p.y = newHeight;
    const eng::Vec3 look = at + eng::math::kUp * heightOffset;
    ruleHeight_ = newHeight;
    pulledIn = 0;
    const float full = eng::math::length(p - look);
    if (full > minPullIn) {
        const eng::Vec3 dir = (p - look) / full;
        const float clear = std::max(minPullIn, clearDistance(look, dir, full));
        // In at once when something is in the way; back out over a moment.
        if (reach_ < 0 || clear <= reach_) {
            reach_ = clear;
        } else {
            reach_ += std::max(1.0f, (clear - reach_) * pullOutRate) * dt;
            if (reach_ >= full) reach_ = -1;
            else reach_ = std::min(reach_, clear);
        }
        if (reach_ >= 0 && reach_ < full) {
            p = look + dir * reach_;
            pulledIn = full - reach_;
        }
    } else {
        reach_ = -1;
    }
    placed_ = p;
    self.setPosition(p);
    self.lookAt(look);
    const eng::Vec3 e = self.eulerAngles();
    self.setEulerAngles({e.x, e.y, std::clamp(tiltAngle, -kMaxRoll, kMaxRoll)});
    if (shakeLeft_ > 0) {
        shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
        const float size = shake * shakeLeft_ / std::max(shakeDuration, 1e-3f);
        // Fast, unrelated wobbles on each axis; no draws from the game's random generator.
        const float t = static_cast<float>(world().time().game);
        shakeOffset_ = eng::Vec3{std::sin(t * 53.0f), std::sin(t * 61.0f + 1.3f), 0.5f * std::sin(t * 47.0f + 2.1f)} * size;
        self.setPosition(self.position() + shakeOffset_);
    }
}

float CarCamera::clearDistance(const eng::Vec3& from, const eng::Vec3& dir, float length) {
    if (!world().system<eng::PhysicsSystem>()) return length;  // a world without physics hides nothing
    // The centre ray and four beside it, as far out as the camera's near plane reaches.
    const eng::Vec3 across = glm::cross(eng::math::kUp, dir);
    const eng::Vec3 side = eng::math::length(across) > 1e-4f ? eng::math::normalize(across) : eng::math::kRight;
    const eng::Vec3 up = glm::cross(dir, side);
    const eng::Vec3 offsets[] = {side * occlusionRadius, -side * occlusionRadius, up * occlusionRadius,
                                 -up * occlusionRadius};
    const float reachOut = length + occlusionRadius;
    const auto cast = [&](const eng::Vec3& offset) {
        eng::RaycastHit hit;
        return eng::physics::raycast(from + offset, dir, reachOut, hit, sight_) ? hit.distance : kNoHit;
    };
    // Each ray costs as much as the rest of the camera many times over. Side results stay good
    // while the view moves a little; near an obstacle, a jump (a reset) or at first, all five.
    const bool allSides = !sidesKnown_ || sawSomething_ || eng::math::distance(from, lastLook_) > kSideRayJump;
    if (allSides) {
        for (int i = 0; i < 4; ++i) sideHit_[i] = cast(offsets[i]);
    } else {
        nextSide_ = (nextSide_ + 1) % 4;
        sideHit_[nextSide_] = cast(offsets[nextSide_]);
    }
    sidesKnown_ = true;
    lastLook_ = from;
    float nearest = std::min(reachOut, cast({0, 0, 0}));
    for (const float h : sideHit_) nearest = std::min(nearest, h);
    sawSomething_ = nearest < reachOut;
    return std::max(0.0f, nearest - occlusionRadius);
}

void CarCamera::Shake(float hitSpeed) {
    if (!(hitSpeed > 0)) return;
    shake = std::min(maxShake, std::max(shake * shakeLeft_ / std::max(shakeDuration, 1e-3f), hitSpeed * shakePerHit));
    shakeLeft_ = shakeDuration;
}

}  // namespace lc
