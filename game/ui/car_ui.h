#pragma once
// The truck HUD: a small panel in the 3D scene that rides with the truck, holding the speed,
// cargo, cargo-health and time readouts. Its holder (the parent object) follows the truck's HUD
// anchor every frame, turning only about the vertical axis.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class GameObject; class Text; class Transform; }

namespace lc {

class CarUI : public eng::Component {
public:
    static void describe(eng::TypeBuilder<CarUI>& t);

    // The level's instance; found in the scene when the slot is empty or stale.
    static CarUI* carUI();

    eng::Ref<eng::Text> textSpeed;
    eng::Ref<eng::Text> textCargo;
    eng::Ref<eng::Text> textHealth;
    eng::Ref<eng::Text> textTime;
    eng::Ref<eng::GameObject> panelCargo;
    eng::Ref<eng::GameObject> panelHealth;
    eng::Ref<eng::GameObject> panelTime;
    float rotationDamping = 1.5f;  // heading smoothing rate, per second
    float heightDamping = 3;       // height smoothing rate, per second
    eng::Ref<eng::Transform> goTransform;      // the holder: parent of this object
    eng::Ref<eng::Transform> targetTransform;  // the anchor followed
    bool setTarget = false;

    void SetTarget(eng::Transform* aTransform);

    void onCreate() override;
    void onFrame() override;
};

}  // namespace lc
