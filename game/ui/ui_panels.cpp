/*
 * Fades panels through their CanvasGroup, adding one to an object that has none.
 */
#include "game/ui/ui_panels.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"

namespace lc {

namespace {

eng::CanvasGroup* groupOf(eng::GameObject& a) {
    if (auto* g = a.getComponent<eng::CanvasGroup>()) return g;
    return a.addComponent<eng::CanvasGroup>();
}

}  // namespace

void UiPanels::ShowPanel(eng::GameObject* a) {
    if (!a) return;  // an absent optional panel is skipped
    eng::CanvasGroup* group = groupOf(*a);
    // Set before the activation, so the panel cannot appear at its old alpha before the tween
    // takes over.
    group->alpha = 0;
    a->setActive(true);
    eng::tween::alpha(group, 0.0f, 1.0f, kDuration).ease(eng::Ease::InSine).realTime();
    eng::tween::scale(a, eng::Vec3(1.1f), eng::Vec3(1.0f), kDuration).ease(eng::Ease::InSine).realTime();
}

void UiPanels::HidePanel(eng::GameObject* a) {
    if (!a) return;
    eng::CanvasGroup* group = groupOf(*a);
    // The callback runs after this call has returned, so it holds a handle and tests it in case
    // the panel is gone by then.
    eng::Ref<eng::GameObject> panel(a);
    eng::tween::alpha(group, group->alpha, 0.0f, kDuration).ease(eng::Ease::InSine).realTime().onComplete([panel] {
        if (panel) panel->setActive(false);
    });
}

}  // namespace lc
