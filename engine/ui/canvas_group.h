#pragma once
// Group transparency over an object and all its children; also gates touch.
#include "engine/core/component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    static void describe(TypeBuilder<CanvasGroup>& t);

    float alpha = 1;             // 0..1, multiplies the alpha of everything below
    bool blocksRaycasts = true;  // false: touches pass through the group

    // false: buttons below ignore touches (and show their disabled tint).
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);

    void onActivate() override;
    void onDeactivate() override;

private:
    // The widgets below work out again whether they may be operated.
    void tellSelectablesBelow();
    bool interactable_ = true;
};

}  // namespace eng
