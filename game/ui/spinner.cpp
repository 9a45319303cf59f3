/*
 * Starts one repeating linear tween in onStart() and has no code per frame. The fields are read at
 * that moment, so changing the speed or the axis later does not reach the running tween.
 */
#include "game/ui/spinner.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inspector/type_builder.h"
#include "engine/tween/tween.h"

namespace lc {

void Spinner::onStart() {
    go = &gameObject();
    eng::Vec3 axis{1, 0, 0};
    switch (rotationAxis) {
        case RotationAxis::x: break;
        case RotationAxis::y: axis = {0, 1, 0}; break;
        case RotationAxis::z: axis = {0, 0, 1}; break;
        default:
            eng::log::error("Spinner on '", gameObject().name(), "': rotation axis ",
                            static_cast<int32_t>(rotationAxis), " is not x, y or z; spinning about x");
            break;
    }
    // A speed of 0 is a spinner switched off; a non-finite one would make a tween of no length.
    if (rotateSpeed == 0 || !std::isfinite(rotateSpeed)) return;
    // The sign goes into the angle and the magnitude into the duration: -0.5 gives -360 degrees in
    // 2 s. A pass is a whole turn, so a repeat starts without a visible jump.
    const float degrees = rotateSpeed > 0 ? 360.0f : -360.0f;
    eng::tween::rotateAround(&gameObject(), axis, degrees, 1.0f / std::fabs(rotateSpeed), local)
        .ease(eng::Ease::Linear)
        .repeat();
}

void Spinner::describe(eng::TypeBuilder<Spinner>& t) {
    t.field("go", &Spinner::go);
    t.field("rotationAxis", &Spinner::rotationAxis);
    t.field("rotateSpeed", &Spinner::rotateSpeed);
    t.field("local", &Spinner::local);
}

}  // namespace lc
