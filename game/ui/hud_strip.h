#pragma once
// A small screen-space strip with the truck HUD's readouts (speed, time, cargo, cargo health),
// shown while the plate above the truck is out of sight: in the driver's-seat and bumper views,
// whenever the driving panel is up. It copies the plate's texts and which of its groups show,
// so whatever writes the plate writes the strip as well.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/ui/hud_readouts.h"

namespace eng { class GameObject; }

namespace lc {

class CameraSwitcher;

class HudStrip : public eng::Component, public HudReadouts {
public:
    static void describe(eng::TypeBuilder<HudStrip>& t);

    eng::Ref<eng::GameObject> panelStrip;  // what shows and hides (a child of this object)

    // True in the views from inside or in front of the truck, where the plate cannot be seen.
    static bool wantedInView(int cameraState);

    void onAfterFrame() override;

private:
    eng::Ref<CameraSwitcher> cameras_;
};

}  // namespace lc
