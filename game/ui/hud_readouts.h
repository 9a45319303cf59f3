#pragma once
// The truck HUD's readouts and the groups that show or hide them: the plate above the truck
// (CarUI) holds them, and the screen strip (HudStrip) holds a copy of the same set.
#include "engine/core/handle.h"
#include "engine/inspector/type_builder.h"

namespace eng { class GameObject; class Text; }

namespace lc {

struct HudReadouts {
    eng::Ref<eng::Text> textSpeed;
    eng::Ref<eng::Text> textCargo;
    eng::Ref<eng::Text> textHealth;
    eng::Ref<eng::Text> textTime;
    eng::Ref<eng::GameObject> panelCargo;
    eng::Ref<eng::GameObject> panelHealth;
    eng::Ref<eng::GameObject> panelTime;

    // The fields under their own names, for a component T that holds this set.
    template <class T>
    static void describeReadouts(eng::TypeBuilder<T>& t) {
        using Texts = eng::Ref<eng::Text> T::*;
        using Groups = eng::Ref<eng::GameObject> T::*;
        t.field("textSpeed", static_cast<Texts>(&HudReadouts::textSpeed));
        t.field("textCargo", static_cast<Texts>(&HudReadouts::textCargo));
        t.field("textHealth", static_cast<Texts>(&HudReadouts::textHealth));
        t.field("textTime", static_cast<Texts>(&HudReadouts::textTime));
        t.field("panelCargo", static_cast<Groups>(&HudReadouts::panelCargo));
        t.field("panelHealth", static_cast<Groups>(&HudReadouts::panelHealth));
        t.field("panelTime", static_cast<Groups>(&HudReadouts::panelTime));
    }
};

}  // namespace lc
