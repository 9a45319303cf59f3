#pragma once
// The level's four camera views (chase, orbit, driver's seat, bumper), switched by the camera
// button; at creation it sets the far clip plane and the post-processing object from the saved
// graphics level; at a delivery it shows the confetti hanging under the camera.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace eng { class GameObject; }

namespace lc {

class CarCamera;
class OrbitCamera;

class CameraSwitcher : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CameraSwitcher>& t);

    // The views in the order the camera button cycles them (the values of cState).
    static constexpr int kChase = 0, kOrbit = 1, kDriverSeat = 2, kBumper = 3;

    int cState = kChase;
    eng::Ref<eng::Transform> mainCameraTransform;    // the object carrying CarCamera
    eng::Ref<CarCamera> carCamera;
    eng::Ref<OrbitCamera> cameraOrbit;
    eng::Ref<eng::GameObject> myTouchPad;
    eng::Ref<eng::Transform> rulCameraTransform;     // driver's-seat view anchor on the truck
    eng::Ref<eng::Transform> bumperCameraTransform;  // bumper view anchor on the truck

    // Far clip plane (m) per graphics level.
    static constexpr float kFarHigh = 175, kFarMedium = 150, kFarLow = 125;

    void ChangeState();
    void ShowConfetti();
    void SetGraphics();

    void onCreate() override;
    void onStart() override;

private:
    void showDriver(bool on);
    void mountOn(eng::Transform* anchor);
};

}  // namespace lc
