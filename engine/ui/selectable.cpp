/*
 * Keeps a widget's own interactable switch and combines it with the canvas groups around it. The
 * inspector reads and sets only the own switch, going through the setter so that subclasses hear
 * of changes.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/canvas_group.h"

namespace eng {

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.property("interactable", [](const Selectable& s) { return s.interactable(); },
               [](Selectable& s, bool on) { s.setInteractable(on); });
}

void Selectable::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    onInteractableChanged();
}

bool Selectable::isInteractable() const { return interactable_ && groupsAllowInteraction(gameObject()); }

// The walk includes the object itself, and one blocking group is enough; groups being destroyed no
// longer count.
bool Selectable::groupsAllowInteraction(const GameObject& object) {
    // A plain walk, no lists made.
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get()))
                if (!c->destroyPending() && g->enabled() && !g->interactable()) return false;
    return true;
}

}  // namespace eng
