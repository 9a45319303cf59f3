#include "engine/vehicle/steering_wheel.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/event_system.h"

namespace eng {

namespace {
// Pixels from the centre within which a pointer's angle is too jumpy to use.
constexpr float kDeadRadius = 4;
}  // namespace

float SteeringWheel::value() const {
    if (!gameObject().activeInHierarchy() || !(maxAngle > 0)) return 0;
    return math::clamp(angle_ / maxAngle, -1, 1);
}

void SteeringWheel::setAngle(float degrees) {
    const float limit = maxAngle > 0 ? maxAngle : 0;
    angle_ = std::isfinite(degrees) ? math::clamp(degrees, -limit, limit) : 0;
    // Clockwise on screen (right) is a negative turn about z.
    transform().setLocalRotation(math::angleAxis(-angle_, {0, 0, 1}));
}

void SteeringWheel::setDeviceSteer(float v) {
    deviceSteer_ = std::isfinite(v) ? math::clamp(v, -1, 1) : 0;
    if (!held() && deviceSteer_ != 0) setAngle(deviceSteer_ * maxAngle);
}

bool SteeringWheel::pointerAngle(const PointerEvent& e, float& degrees) const {
    EventSystem* events = world().system<EventSystem>();
    if (!events) return false;
    const Vec2 d = e.position - events->widgetCenter(gameObject());
    if (glm::length(d) < kDeadRadius) return false;
    degrees = std::atan2(d.y, d.x) * math::kRad2Deg;
    return true;
}

void SteeringWheel::onPointerDown(const PointerEvent& e) {
    if (held()) return;  // a second finger does not take it over
    pointerId_ = e.pointerId;
    haveLastAngle_ = pointerAngle(e, lastPointerAngle_);
}

void SteeringWheel::onDrag(const PointerEvent& e) {
    if (e.pointerId != pointerId_) return;
    float a = 0;
    if (!pointerAngle(e, a)) return;
    // Screen y is up, so a clockwise move lowers the pointer's angle.
    if (haveLastAngle_) setAngle(angle_ - math::deltaAngle(lastPointerAngle_, a));
    lastPointerAngle_ = a;
    haveLastAngle_ = true;
}

void SteeringWheel::onPointerUp(const PointerEvent& e) {
    if (e.pointerId == pointerId_) pointerId_ = -1;
}

void SteeringWheel::onFrame() {
    if (held()) return;
    if (deviceSteer_ != 0) {
        setAngle(deviceSteer_ * maxAngle);
        return;
    }
    if (angle_ == 0) return;
    // On real time, as UI motion is: a slowed or paused game does not hold the wheel turned.
    const float step = std::max(returnSpeed, 0.0f) * world().time().realDelta;
    setAngle(std::fabs(angle_) <= step ? 0 : angle_ - std::copysign(step, angle_));
}

void SteeringWheel::onDeactivate() {
    pointerId_ = -1;
    haveLastAngle_ = false;
    setAngle(0);
}

void SteeringWheel::describe(TypeBuilder<SteeringWheel>& t) {
    t.field("maxAngle", &SteeringWheel::maxAngle);
    t.field("returnSpeed", &SteeringWheel::returnSpeed);
    t.property("angle", [](const SteeringWheel& w) { return w.angle(); },
               [](SteeringWheel& w, float a) { w.setAngle(a); });
    t.property("deviceSteer", [](const SteeringWheel& w) { return w.deviceSteer(); },
               [](SteeringWheel& w, float v) { w.setDeviceSteer(v); });
    t.readOnly("value", [](const SteeringWheel& w) { return w.value(); });
    t.readOnly("held", [](const SteeringWheel& w) { return w.held(); });
    t.method("SetDeviceSteer", &SteeringWheel::setDeviceSteer);
}

}  // namespace eng
