#pragma once
// Base of the widgets a player operates (buttons, sliders): the interactable switch, which
// canvas groups above can override.
#include "engine/core/component.h"

namespace eng {

class Selectable : public Component {
public:
    static void describe(TypeBuilder<Selectable>& t);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Its own switch and every enabled canvas group above it allow interaction.
    bool isInteractable() const;
    // True when no enabled canvas group on the object or above it has interactable off.
    static bool groupsAllowInteraction(const GameObject& object);
    // A canvas group on the chain above changed, or the chain itself did.
    virtual void onGroupsChanged() {}
    void onParentChanged() override { onGroupsChanged(); }

protected:
    Selectable() = default;
    virtual void onInteractableChanged() {}

private:
    bool interactable_ = true;
};

}  // namespace eng
