#pragma once
namespace eng {
// Describes the UI component types to the inspector (Canvas, RectTransform, CanvasGroup, Image,
// Text, Selectable, Button, Slider); call once before building scenes. Calling again is harmless.
void registerUiTypes();
}  // namespace eng
