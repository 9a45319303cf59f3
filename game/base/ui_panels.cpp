/*
 * Animates panels by tweening the opacity of their canvas group, which is added on first use, and
 * images by tweening their colour. Calls return before the animation ends, so what must happen
 * later sits in tween callbacks that hold handles instead of raw pointers. Each entry point checks
 * its object first and logs the operation's name when there is none.
 */
#include "game/base/ui_panels.h"

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace lc {

namespace {

// The panel's canvas group, added when it has none so that panels need no preparation.
eng::CanvasGroup* groupOf(eng::GameObject& a) {
    if (auto* g = a.getComponent<eng::CanvasGroup>()) return g;
    return a.addComponent<eng::CanvasGroup>();
}

bool present(const eng::GameObject* a, const char* op) {
    if (a) return true;
    eng::log::error(std::string("UiPanels.") + op + ": no object");
    return false;
}

}  // namespace

void UiPanels::ShowPanel(eng::GameObject* a) {
    if (!present(a, "ShowPanel")) return;
    eng::CanvasGroup* group = groupOf(*a);
    // Opacity drops to zero before activation so the panel does not appear at full strength ahead
    // of the tween's first step.
    group->alpha = 0;
    a->setActive(true);
    eng::tween::alpha(group, 0.0f, 1.0f, kDuration).ease(eng::Ease::InSine).realTime();
    eng::tween::scale(a, eng::Vec3(kShowScale), eng::Vec3(1.0f), kDuration).ease(eng::Ease::InSine).realTime();
}

void UiPanels::HidePanel(eng::GameObject* a) {
    if (!present(a, "HidePanel")) return;
    eng::CanvasGroup* group = groupOf(*a);
    eng::Ref<eng::GameObject> panel(a);
    // Starting from the present opacity avoids a jump: a panel at 0.4 fades from 0.4, still over
    // 0.25 s. The handle comes back empty if the panel was destroyed meanwhile, and deactivation
    // is then skipped.
    eng::tween::alpha(group, group->alpha, 0.0f, kDuration).ease(eng::Ease::InSine).realTime().onComplete([panel] {
        if (eng::GameObject* p = panel.get()) p->setActive(false);
    });
}

void UiPanels::Fade(eng::GameObject* a, float f) {
    if (!present(a, "Fade")) return;
    eng::CanvasGroup* group = groupOf(*a);
    eng::tween::alpha(group, group->alpha, f, kDuration).ease(eng::Ease::InSine).realTime();
}

void UiPanels::SetColor(eng::GameObject* a, const eng::Color& c, float t, float d) {
    if (!present(a, "SetColor")) return;
    eng::Image* image = a->getComponent<eng::Image>();
    if (!image) {
        eng::log::error("UiPanels.SetColor: '" + a->name() + "' has no Image");
        return;
    }
    // The start is the colour now, not the one at the end of the delay.
    const eng::Color from = image->color;
    eng::Ref<eng::Image> target(image);
    eng::tween::value(a, from, c, t).delay(d).realTime().onUpdate([target](eng::Color v) {
        if (eng::Image* img = target.get()) img->color = v;
    });
}

}  // namespace lc
