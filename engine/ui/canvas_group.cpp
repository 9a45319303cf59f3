/*
 * Passes changes of a group's interactable flag down to the selectables in its subtree, so they
 * can update at once. The setter and both activation hooks end in tellSelectablesBelow(), which
 * does the walk.
 */
#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/selectable.h"

namespace eng {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha);
    // Goes through the setter rather than the field, so a write from the inspector also tells the
    // widgets below.
    t.property("interactable", [](const CanvasGroup& g) { return g.interactable(); },
               [](CanvasGroup& g, bool on) { g.setInteractable(on); });
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void CanvasGroup::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    tellSelectablesBelow();
}

// Only a group that blocks interaction changes anything when it comes or goes.
void CanvasGroup::onActivate() {
    if (!interactable_) tellSelectablesBelow();
}
void CanvasGroup::onDeactivate() {
    if (!interactable_) tellSelectablesBelow();
}

void CanvasGroup::tellSelectablesBelow() {
    if (!gameObject().activeInHierarchy()) return;  // those below wake up on their own activation
    // A stack of objects still to visit, in place of recursion. It starts with the group's own
    // object, so a selectable beside the group is told as well.
    std::vector<GameObject*> below{&gameObject()};
    while (!below.empty()) {
        GameObject* o = below.back();
        below.pop_back();
        o->forEachComponent<Selectable>([](Selectable& s) {
            if (s.isActiveAndEnabled()) s.onGroupsChanged();
        });
        for (GameObject* k : o->children()) below.push_back(k);
    }
}

}  // namespace eng
