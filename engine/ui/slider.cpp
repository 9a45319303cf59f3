/*
 * Keeps a number inside a range and moves the fill and handle anchors to show it. Setters,
 * inspector edits and pointer events all end in set(), which constrains the value, stores it,
 * updates the visuals and then notifies. Pointer positions are first turned into a fraction of the
 * widget's width.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void Slider::describe(TypeBuilder<Slider>& t) {
    t.property("minValue", [](const Slider& s) { return s.minValue(); }, [](Slider& s, float v) { s.setMinValue(v); });
    t.property("maxValue", [](const Slider& s) { return s.maxValue(); }, [](Slider& s, float v) { s.setMaxValue(v); });
    t.property("wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
               [](Slider& s, bool on) { s.setWholeNumbers(on); });
    t.property("value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.setValue(v); });
    t.property("normalizedValue", [](const Slider& s) { return s.normalizedValue(); },
               [](Slider& s, float v) { s.setNormalizedValue(v); });
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.method("SetValueWithoutNotify", &Slider::setValueWithoutNotify);
}

float Slider::constrain(float v) const {
    if (std::isnan(v)) v = min_;
    // The bounds are sorted first because minimum and maximum may be given either way round.
    v = math::clamp(v, std::min(min_, max_), std::max(min_, max_));
    return whole_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    const float next = constrain(v);
    // An unchanged value neither notifies nor redraws; if only the range changed, the anchors
    // catch up in onFrame.
    if (next == value_) return;
    value_ = next;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

// Setting the value again pulls it into the new range: with value 0.3, a minimum of 0.5 moves it
// to 0.5 and notifies.
void Slider::setMinValue(float v) {
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    max_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 7.5 gives
    // -2.5 / -10 = 0.25.
    if (max_ == min_) return 0;
    return math::clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * math::clamp01(t)); }

void Slider::followPointer(const PointerEvent& e) {
    if (!isInteractable()) return;
    const EventSystem* events = world().system<EventSystem>();
    if (!events) return;
    const Rect r = events->screenRect(gameObject());
    if (r.width() <= 0) return;
    // On a widget from x = 100 to 300, a pointer at 150 gives 0.25; positions past the ends are
    // clamped.
    setNormalizedValue((e.position.x - r.min.x) / r.width());
}

void Slider::onPointerDown(const PointerEvent& e) { followPointer(e); }
void Slider::onDrag(const PointerEvent& e) { followPointer(e); }

}  // namespace eng
