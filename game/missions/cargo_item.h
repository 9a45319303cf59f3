#pragma once
// One loose item of the load: damps its upward motion, notices when it has left the truck
// (farther than 7 m from the truck's cargo check point) and counts it lost once.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng { class Transform; class RigidBody; }

namespace lc {

class CargoItem : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CargoItem>& t);

    // m/s: upward speed above which the upward velocity is halved each physics step.
    float velocityYReduce = 0;
    eng::Ref<eng::Transform> goTransform;
    eng::Ref<eng::Transform> cpTransform;  // the truck's cargo check point
    eng::Ref<eng::RigidBody> rigid;
    eng::Vec3 startRotetion{0, 0, 0};      // local Euler degrees at activation
    eng::Vec3 startPosition{0, 0, 0};      // local position at activation: its place in the load

    // Distance from the check point beyond which an item is lost, metres.
    static constexpr float kLostDistance = 7;

    // Fixes the item to the truck (kinematic, collider off, start rotation).
    void AttachCargo();
    // The loss check (repeating invocation "CheckCargo").
    void CheckCargo();

    void onActivate() override;
    void onPhysicsStep() override;
    // A knock on the bed, the road or another item sounds on the truck.
    void onCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace lc
