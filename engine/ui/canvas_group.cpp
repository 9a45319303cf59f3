#include "engine/ui/canvas_group.h"

#include "engine/inspector/type_builder.h"

namespace eng {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace eng
