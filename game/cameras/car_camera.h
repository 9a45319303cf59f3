#pragma once
// The chase camera: a fixed distance behind the player's truck, its yaw and height smoothed,
// its field of view widening with speed and a little roll from the truck's sideways slide.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class Camera;
class RigidBody;
class Transform;
}

namespace lc {

class CarCamera : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CarCamera>& t);

    eng::Ref<eng::Transform> playerCar;  // the truck followed; found at run time when empty
    eng::Ref<eng::RigidBody> playerRigid;
    eng::Ref<eng::Camera> cam;
    bool f = true;                       // forward-only: never swing round to face a reversing truck
    float distance = 8.17f;              // m behind, horizontally
    float height = 4.14f;                // m above the truck's origin
    float heightOffset = 0.75f;          // m above the origin of the point looked at
    float heightDamping = 2;
    float rotationDamping = 2.117465f;   // overwritten while driving
    float minimumFOV = 50;               // degrees at rest
    float maximumFOV = 70;               // degrees from 50 m/s
    float tiltAngle = 0;                 // smoothed roll, degrees

    static constexpr float kMaxRoll = 10;  // degrees the camera may roll, whatever the tilt

    // Hits shake the view: an offset of shakePerHit metres per m/s of the hit (at most
    // maxShake), dying away over shakeDuration seconds.
    float shakeDuration = 0.45f;
    float shakePerHit = 0.025f;
    float maxShake = 0.5f;
    float shake = 0;  // m, the current shake's size
    void Shake(float hitSpeed);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onAfterFrame() override;

private:
    void findTruck();
    eng::Vec3 shakeOffset_{0, 0, 0};  // what the last frame added to the position
    float shakeLeft_ = 0;             // s
};

}  // namespace lc
