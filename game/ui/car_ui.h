#pragma once
// The truck HUD: a small panel in the 3D scene that rides with the truck, holding the speed,
// cargo, cargo-health and time readouts. Its holder (the parent object) follows the truck's HUD
// anchor every frame, turning only about the vertical axis. The plate itself (this object) then
// turns to face the main camera, so its text never reads mirrored or skewed, and slides (or
// shrinks) towards the picture's middle so that it stays inside the screen, and comes out in
// front of the cab for a viewer ahead of the truck. In the driver's-seat and bumper views (where
// the screen strip shows the readouts), or behind the camera, it is not drawn.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/ui/hud_readouts.h"

namespace eng { class Transform; }

namespace lc {

class CameraSwitcher;

class CarUI : public eng::Component, public HudReadouts {
public:
    static void describe(eng::TypeBuilder<CarUI>& t);

    // The level's instance; found in the scene when the slot is empty or stale.
    static CarUI* carUI();

    float rotationDamping = 1.5f;  // heading smoothing rate, per second
    float heightDamping = 3;       // height smoothing rate, per second
    eng::Ref<eng::Transform> goTransform;      // the holder: parent of this object
    eng::Ref<eng::Transform> targetTransform;  // the anchor followed
    bool setTarget = false;

    // The plate's placement for the camera (an addition to the holder's following).
    float screenMargin = 0.03f;  // of the picture's height kept free at its edges
    bool plateShown = false;     // drawn this frame: in front of the camera
    float plateFit = 1;          // 1, or less when the plate had to shrink to fit

    void SetTarget(eng::Transform* aTransform);

    void onCreate() override;
    void onFrame() override;
    void onAfterFrame() override;

private:
    // Turns, moves and scales the plate for the main camera's view of this frame.
    void placePlate();
    eng::Vec3 ownScale_{1, 1, 1};  // the plate's scale as the scene set it
    eng::Ref<CameraSwitcher> cameras_;
};

}  // namespace lc
