#pragma once
// A value between a minimum and a maximum, dragged left to right across the widget.
// The value always lies within the range (either way round), whole when wholeNumbers is on.
// What it looks like is ordinary widgets: the fill's right edge and the handle's anchors follow
// the value, so a track Image with a fill Image and a knob Image under it draws as a slider.
#include "engine/core/handle.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace eng {

class RectTransform;

class Slider : public Selectable, public PointerHandler {
public:
    static void describe(TypeBuilder<Slider>& t);

    Ref<RectTransform> fillRect;    // anchored from the left edge to the value
    Ref<RectTransform> handleRect;  // anchored at the value

    UiEvent<float> onValueChanged;  // only when the value really changes

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Changing the range moves a value that falls outside it (and says so).
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    unsigned pointerEvents() const override { return kDown | kDrag; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onActivate() override { updateVisuals(); }
    // Follows values set through the fields and references set after the value.
    void onFrame() override { updateVisuals(); }
    void updateVisuals();

private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void followPointer(const PointerEvent& e);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool whole_ = false;
};

}  // namespace eng
