#pragma once
// The orbit view: the player turns the camera around the truck by dragging on the touch pad
// (the axes "Mouse X" and "Mouse Y").
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Transform; }

namespace lc {

class OrbitCamera : public eng::Component {
public:
    static void describe(eng::TypeBuilder<OrbitCamera>& t);

    eng::Ref<eng::Transform> target;  // replaced by the player's truck when it starts
    float distance = 10;              // m, radius of the orbit
    float xSpeed = 250;               // yaw per unit of horizontal drag
    float ySpeed = 120;               // pitch per unit of vertical drag
    float yMinLimit = 15;             // degrees
    float yMaxLimit = 80;
    float x = 0;                      // yaw, degrees, unbounded
    float y = 0;                      // pitch, degrees

    static float ClampAngle(float angle, float min, float max);

    void onStart() override;
    void onAfterFrame() override;
};

}  // namespace lc
