/*
 * Every frame the truck controller's speed is scaled by the HUD's shown-speed factor, mapped in a
 * straight line to a dial angle and written as this object's local rotation. The controller is
 * looked up once, at start; while there is none, the speed counts as zero.
 */
#include "game/truck/speedometer_needle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "engine/vehicle/truck_controller.h"
#include "game/truck/player_car.h"

namespace lc {

void SpeedometerNeedle::describe(eng::TypeBuilder<SpeedometerNeedle>& t) {
    t.field("fullScale", &SpeedometerNeedle::fullScale);
    t.field("zeroAngle", &SpeedometerNeedle::zeroAngle);
    t.field("fullAngle", &SpeedometerNeedle::fullAngle);
    t.field("controller", &SpeedometerNeedle::controller);
}

float SpeedometerNeedle::angleFor(float shownKmh) const {
    // A bad dial setting or speed (NaN, no range) rests the needle at zero rather than spinning it.
    float share = fullScale > 0 && std::isfinite(shownKmh) ? shownKmh / fullScale : 0.0f;
    share = std::clamp(share, 0.0f, 1.0f);
    // With the default dial, 90 km/h is a share of 0.5, so -135 + 270 * 0.5 = 0 degrees.
    return zeroAngle + (fullAngle - zeroAngle) * share;
}

void SpeedometerNeedle::onStart() {
    // The search begins at the parent and stops at the nearest controller above.
    if (!controller)
        for (eng::Transform* t = transform().parent(); t; t = t->parent())
            if (auto* vc = t->gameObject().getComponent<eng::TruckController>()) {
                controller = vc;
                break;
            }
    turnTo(angleFor(0));
}

void SpeedometerNeedle::onFrame() {
    const eng::TruckController* vc = controller.get();
    turnTo(angleFor(vc ? vc->speed() * PlayerCar::kShownSpeedFactor : 0.0f));
}

void SpeedometerNeedle::turnTo(float degrees) {
    angle_ = degrees;
    transform().setLocalEulerAngles({0, degrees, 0});
}

}  // namespace lc
