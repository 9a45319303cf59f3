#pragma once
// Holds the objects of the on-screen driving controls, reachable class-wide.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace lc {

class MobileButtons : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MobileButtons>& t);

    // The instance; set when the component is created (reads empty once its scene is gone).
    static MobileButtons* myMobileButtons();

    eng::Ref<eng::GameObject> gasButton;        // carries a HoldButton
    eng::Ref<eng::GameObject> brakeButton;      // carries a HoldButton
    eng::Ref<eng::GameObject> leftButton;       // carries a HoldButton with lrBtn set
    eng::Ref<eng::GameObject> rightButton;      // carries a HoldButton with lrBtn set
    eng::Ref<eng::GameObject> steeringWheel;    // carries an eng::SteeringWheel
    eng::Ref<eng::GameObject> handbrakeButton;  // carries a HoldButton
    eng::Ref<eng::GameObject> touchPad;         // drag area of the orbit camera

    void onCreate() override;
};

}  // namespace lc
