#pragma once
// The chase camera: a fixed distance behind the player's truck, its yaw and height smoothed,
// its field of view widening with speed and a little roll from the truck's sideways slide.
// Something solid between the truck and the camera (a wall, a bus) pulls the camera in along its
// line of sight at once; it eases back out once the way is clear, so whenever nothing is in the
// way the camera stands exactly where the follow rules put it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/raycast.h"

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

    // The pull-in: the camera keeps this far (m) in front of what it would pass through, never
    // nearer than minPullIn to the point it looks at, and moves back out at pullOutRate per second
    // of the missing distance.
    float occlusionRadius = 0.35f;
    float minPullIn = 1.0f;
    float pullOutRate = 4.0f;
    float pulledIn = 0;  // m the camera stands nearer than the follow rules say (0: not pulled in)

    void onCreate() override;
    void onStart() override;
    void onActivate() override;
    void onFrame() override;
    void onAfterFrame() override;

private:
    void findTruck();
    // The free distance from `from` along `dir` (unit) up to `length`: the nearest solid thing
    // (not the truck, its cargo or a trigger) that a camera-sized bundle of rays meets. In the
    // open only the centre ray is cast every frame and the four beside it one a frame in turn
    // (each remembered until its next turn); while something is near, all five every frame.
    float clearDistance(const eng::Vec3& from, const eng::Vec3& dir, float length);
    static constexpr float kNoHit = 1e30f;
    static constexpr float kSideRayJump = 2.0f;  // m the look point may move between frames and keep the side rays' results
    eng::Vec3 shakeOffset_{0, 0, 0};  // what the last frame added to the position
    float shakeLeft_ = 0;             // s
    float reach_ = -1;                // m from the look point the camera may stand; <0: unlimited
    eng::Vec3 placed_{0, 0, 0};       // where the pull-in put the camera last frame
    float ruleHeight_ = 0;            // the follow rules' height of that frame
    eng::physics::RaycastFilter sight_;
    float sideHit_[4] = {kNoHit, kNoHit, kNoHit, kNoHit};  // m from the look point, per side ray
    bool sidesKnown_ = false;
    bool sawSomething_ = false;  // a ray met something last frame
    int nextSide_ = 0;
    eng::Vec3 lastLook_{0, 0, 0};
};

}  // namespace lc
