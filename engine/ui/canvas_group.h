#pragma once
// Group transparency over an object and all its children; also gates touch.
#include "engine/core/component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    static void describe(TypeBuilder<CanvasGroup>& t);

    float alpha = 1;             // 0..1, multiplies the alpha of everything below
    bool interactable = true;    // false: buttons below ignore touches
    bool blocksRaycasts = true;  // false: touches pass through the group
};

}  // namespace eng
