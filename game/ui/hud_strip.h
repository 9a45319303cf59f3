#pragma once
// A small screen-space strip with the truck HUD's readouts (speed, time, cargo, cargo health),
// shown while the plate above the truck is out of sight: in the driver's-seat and bumper views,
// whenever the driving panel is up. It copies the plate's texts and which of its groups show,
// so whatever writes the plate writes the strip as well.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class GameObject; class Text; }

namespace lc {

class CameraSwitcher;

class HudStrip : public eng::Component {
public:
    static void describe(eng::TypeBuilder<HudStrip>& t);

    eng::Ref<eng::GameObject> panelStrip;  // what shows and hides (a child of this object)
    eng::Ref<eng::Text> textSpeed;
    eng::Ref<eng::Text> textCargo;
    eng::Ref<eng::Text> textHealth;
    eng::Ref<eng::Text> textTime;
    eng::Ref<eng::GameObject> panelCargo;
    eng::Ref<eng::GameObject> panelHealth;
    eng::Ref<eng::GameObject> panelTime;

    // True in the views from inside or in front of the truck, where the plate cannot be seen.
    static bool wantedInView(int cameraState);

    void onAfterFrame() override;

private:
    eng::Ref<CameraSwitcher> cameras_;
};

}  // namespace lc
