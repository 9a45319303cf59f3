/*
 * Starts one repeating linear tween on the first child, whose heading at that moment fixes the
 * sweep for good.
 */
#include "game/ui/turntable_spin.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "engine/tween/tween.h"

namespace lc {

float TurntableSpin::EndHeading(float h0) {
    // The nearest of 359, -1 and 719; for a heading in 0..360 that is never 719.
    return h0 > 179.0f ? 359.0f : -1.0f;
}

void TurntableSpin::onStart() {
    eng::Transform* child = transform().child(0);
    if (!child) {
        eng::log::error("TurntableSpin on '", gameObject().name(), "': no child to turn");
        return;
    }
    const float h0 = child->eulerAngles().y;  // 0..360
    // The tween takes the angle to turn, not the final heading: from 90 the end is -1 and the turn
    // -91 degrees, from 270 it is 359 and 89.
    eng::tween::rotateAround(&child->gameObject(), eng::math::kUp, EndHeading(h0) - h0, kPass, false)
        .ease(eng::Ease::Linear)
        .repeat();
}

void TurntableSpin::describe(eng::TypeBuilder<TurntableSpin>&) {}

}  // namespace lc
