/*
 * Cycles the level camera through its views, either by enabling one of the chase and orbit
 * controllers or by parenting the camera to a truck anchor with both off. The start step looks up
 * the camera and touch pad, and the truck's creation signal supplies the anchors. ChangeState then
 * works from the references held at that moment.
 */
#include "game/cameras/camera_switcher.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/camera.h"
#include "game/base/scene_context.h"
#include "game/cameras/car_camera.h"
#include "game/cameras/orbit_camera.h"
#include "game/shell/save_data.h"
#include "game/truck/mobile_buttons.h"
#include "game/truck/player_car.h"

namespace lc {

void CameraSwitcher::describe(eng::TypeBuilder<CameraSwitcher>& t) {
    t.field("cState", &CameraSwitcher::cState);
    t.field("mainCameraTransform", &CameraSwitcher::mainCameraTransform);
    t.field("carCamera", &CameraSwitcher::carCamera);
    t.field("cameraOrbit", &CameraSwitcher::cameraOrbit);
    t.field("myTouchPad", &CameraSwitcher::myTouchPad);
    t.field("rulCameraTransform", &CameraSwitcher::rulCameraTransform);
    t.field("bumperCameraTransform", &CameraSwitcher::bumperCameraTransform);
    t.method("ChangeState", &CameraSwitcher::ChangeState);
    t.method("ShowConfetti", &CameraSwitcher::ShowConfetti);
    t.method("SetGraphics", &CameraSwitcher::SetGraphics);
}

void CameraSwitcher::onCreate() {
    SetGraphics();
    // A truck coming into the scene hands over its driver's-seat and bumper anchors.
    SceneContext::current().truckSignals.created.connect(this, [this](PlayerCar* truck) {
        // The signal reaches listeners whether or not their component is active, so an inactive or
        // disabled switcher has to ignore the truck here.
        if (!gameObject().activeInHierarchy() || !enabled()) return;
        rulCameraTransform = truck->rulCamPosition;
        bumperCameraTransform = truck->bumperCamera;
    });
}

void CameraSwitcher::onStart() {
    // A chase camera found in the world replaces the references set by the scene; with none found,
    // those stay. The orbit camera is taken from the same object.
    if (CarCamera* chase = world().findComponent<CarCamera>(true)) {
        carCamera = chase;
        mainCameraTransform = &chase->transform();
        cameraOrbit = chase->getComponent<OrbitCamera>();
    }
    if (MobileButtons* buttons = MobileButtons::myMobileButtons()) myTouchPad = buttons->touchPad;
}

void CameraSwitcher::SetGraphics() {
    float farClip = 0;
    bool postProcessing = true;
    switch (SaveData::CShadows()) {
        case 1: farClip = kFarHigh; break;
        case 0: farClip = kFarMedium; postProcessing = false; break;
        case -1: farClip = kFarLow; postProcessing = false; break;
        default: return;  // an unknown level leaves the scene as it is
    }
    if (eng::Camera* cam = eng::Camera::main()) cam->farClip = farClip;
    // Levels 0 and -1 switch the object off; level 1 does not touch it.
    if (!postProcessing)
        if (eng::GameObject* post = world().find("POST_PROCESSING", true)) post->setActive(false);
}

void CameraSwitcher::ShowConfetti() {
    eng::Transform* cam = mainCameraTransform.get();
    // Without a stored camera the main one is used. Only the first child is activated, so the
    // confetti has to be child 0.
    if (!cam)
        if (eng::Camera* main = eng::Camera::main()) cam = &main->transform();
    if (cam && cam->childCount() > 0) cam->child(0)->gameObject().setActive(true);
}

void CameraSwitcher::showDriver(bool on) {
    PlayerCar* truck = PlayerCar::playerCar();
    if (truck && truck->manModel) truck->manModel->setActive(on);
}

void CameraSwitcher::mountOn(eng::Transform* anchor) {
    eng::Transform* cam = mainCameraTransform.get();
    if (!cam) return;
    // Parent first: the zero position and identity rotation are relative to the new parent, so
    // they put the camera exactly on the anchor.
    cam->setParent(anchor, true);
    cam->setLocalPosition({0, 0, 0});
    cam->setLocalRotation(eng::math::identity());
}

void CameraSwitcher::ChangeState() {
    cState = cState + 1;
    // Wraps after the last view: from 3 the step gives 4, which exceeds kBumper, and the cycle
    // restarts at 0.
    if (cState > kBumper) cState = kChase;
    CarCamera* chase = carCamera.get();
    OrbitCamera* orbit = cameraOrbit.get();
    eng::Transform* cam = mainCameraTransform.get();
    eng::GameObject* pad = myTouchPad.get();
    switch (cState) {
        case kChase:
            if (orbit) orbit->setEnabled(false);
            if (cam) cam->setParent(nullptr, true);
            if (pad) pad->setActive(false);
            if (chase) chase->setEnabled(true);
            showDriver(true);
            break;
        case kOrbit:
            if (chase) chase->setEnabled(false);
            if (cam) cam->setParent(nullptr, true);
            if (pad) pad->setActive(true);
            if (orbit) orbit->setEnabled(true);
            showDriver(true);
            break;
        case kDriverSeat:
            if (chase) chase->setEnabled(false);
            if (orbit) orbit->setEnabled(false);
            if (pad) pad->setActive(false);
            mountOn(rulCameraTransform.get());
            showDriver(false);
            break;
        // The driver model is left as it was: coming from the driver's seat it stays hidden until
        // the chase view shows it again.
        case kBumper:
            if (chase) chase->setEnabled(false);
            if (orbit) orbit->setEnabled(false);
            if (pad) pad->setActive(false);
            mountOn(bumperCameraTransform.get());
            break;
    }
}

}  // namespace lc
