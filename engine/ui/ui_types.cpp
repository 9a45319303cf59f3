/*
 * Registers the UI components under the names by which the inspector finds them. Button and Slider
 * also pass Selectable, the base class that holds their interactable switch.
 */
#include "engine/ui/ui_types.h"

#include "engine/inspector/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace eng {

void registerUiTypes() {
    registerType<Canvas>("Canvas");
    registerType<RectTransform>("RectTransform");
    registerType<CanvasGroup>("CanvasGroup");
    registerType<Image>("Image");
    registerType<Text>("Text");
    registerType<Selectable>("Selectable");
    registerType<Button, Selectable>("Button");
    registerType<Slider, Selectable>("Slider");
}

}  // namespace eng
