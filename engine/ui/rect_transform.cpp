/*
 * Exposes the anchored placement values to the inspector and offers two presets that overwrite
 * them. The rectangle itself is computed elsewhere.
 */
#include "engine/ui/rect_transform.h"

#include "engine/inspector/type_builder.h"

namespace eng {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

// The pivot is left as it is: with no offset and no extra size it cancels out of the placement.
void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::anchorAt(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    anchoredPosition = position;
    sizeDelta = size;
}

}  // namespace eng
