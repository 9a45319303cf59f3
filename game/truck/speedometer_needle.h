#pragma once
// Turns a speedometer's needle, its own object, about its local y (the dial's normal) with the
// truck's speed as the HUD shows it, so the driver's-seat view reads the speed off the dashboard.
// A truck without a vehicle controller (the garage's display trucks) leaves it at zero.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class TruckController;
}

namespace lc {

class SpeedometerNeedle : public eng::Component {
public:
    static void describe(eng::TypeBuilder<SpeedometerNeedle>& t);

    float fullScale = 180;   // km/h as the HUD shows them, at the end of the dial
    float zeroAngle = -135;  // degrees about the dial's normal at 0 km/h (seen from the front: lower left)
    float fullAngle = 135;   // degrees at fullScale and above (lower right)
    eng::Ref<eng::TruckController> controller;  // the truck's; found among the parents at start when unset

    // Where the needle points now, degrees about the dial's normal.
    float angle() const { return angle_; }
    // The needle's angle for a shown speed (km/h), held to the dial's ends.
    float angleFor(float shownKmh) const;

    void onStart() override;
    void onFrame() override;

private:
    void turnTo(float degrees);
    float angle_ = 0;
};

}  // namespace lc
