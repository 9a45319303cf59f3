/*
 * Turns drag input into a yaw and a pitch, and each frame places the camera on a sphere around the
 * truck, facing it. onStart takes the starting angles from the camera's own transform, so the view
 * begins from the direction the scene gave it; after that onAfterFrame sets both rotation and
 * position.
 */
#include "game/cameras/orbit_camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/rigid_body.h"
#include "game/truck/player_car.h"

namespace lc {

namespace {
// The drag is taken as it is, whatever the frame time.
constexpr float kDragFactor = 0.02f;

eng::Transform* truckTransform() {
    eng::GameObject* go = PlayerCar::playerCarGo();
    return go ? &go->transform() : nullptr;
}
}  // namespace

void OrbitCamera::describe(eng::TypeBuilder<OrbitCamera>& t) {
    t.field("target", &OrbitCamera::target);
    t.field("distance", &OrbitCamera::distance);
    t.field("xSpeed", &OrbitCamera::xSpeed);
    t.field("ySpeed", &OrbitCamera::ySpeed);
    t.field("yMinLimit", &OrbitCamera::yMinLimit);
    t.field("yMaxLimit", &OrbitCamera::yMaxLimit);
    t.field("x", &OrbitCamera::x);
    t.field("y", &OrbitCamera::y);
    t.staticMethod("ClampAngle", &OrbitCamera::ClampAngle);
}

// One turn is added or taken off before the clamp: with limits 15 to 80, 400 becomes 40 and stays,
// while -10 becomes 15.
float OrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void OrbitCamera::onStart() {
    target = truckTransform();
    const eng::Vec3 e = transform().eulerAngles();
    x = e.y;
    y = e.x;
    if (auto* body = getComponent<eng::RigidBody>())
        body->setConstraints(body->constraints() | eng::RigidBody::FreezeRotation);
}

void OrbitCamera::onAfterFrame() {
    if (!target) {
        target = truckTransform();
        return;
    }
    transform().setDrawnWith(target.get());
    // With the default xSpeed, an axis value of 1 turns the view 250 * 0.02 = 5 degrees.
    x += eng::input().axis("Mouse X") * xSpeed * kDragFactor;
    y -= eng::input().axis("Mouse Y") * ySpeed * kDragFactor;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const eng::Quat rotation = eng::math::euler(y, x, 0);
    transform().setRotation(rotation);
    // Stepping back along the rotated view axis keeps the target in the centre of the picture.
    transform().setPosition(target->position() + rotation * eng::Vec3{0, 0, -distance});
}

}  // namespace lc
