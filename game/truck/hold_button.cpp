#include "game/truck/hold_button.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "game/base/level_settings.h"
#include "game/truck/control_settings.h"

namespace lc {

void HoldButton::describe(eng::TypeBuilder<HoldButton>& t) {
    t.field("input", &HoldButton::input);
    t.field("sensitivity", &HoldButton::sensitivity);
    t.field("pressing", &HoldButton::pressing);
    t.field("lrBtn", &HoldButton::lrBtn);
    t.method("SetPressing", &HoldButton::SetPressing);
}

void HoldButton::SetPressing(bool down) {
    pressing = down;
    if (!down) pointerId_ = -1;
}

void HoldButton::onPointerDown(const eng::PointerEvent& e) {
    pointerId_ = e.pointerId;
    pressing = true;
}

// Only the touch that pressed the button releases it; a second finger lifting elsewhere does not.
void HoldButton::onPointerUp(const eng::PointerEvent& e) {
    if (pointerId_ >= 0 && e.pointerId != pointerId_) return;
    pointerId_ = -1;
    pressing = false;
}

void HoldButton::onStart() {
    if (!lrBtn) return;
    if (LevelSettings* gm = LevelSettings::current())
        sensitivity = gm->lrBtnSensitivity * static_cast<float>(ControlSettings::steerSensitivity()) / 100.0f;
    else
        eng::log::warn("HoldButton '", gameObject().path(), "': no GameManager in the scene; keeping sensitivity ",
                       sensitivity);
}

void HoldButton::onFrame() {
    const float step = world().time().gameDelta * sensitivity;
    input = pressing ? input + step : input - 3 * step;
    input = std::clamp(input, 0.0f, 1.0f);
}

// A hidden button can no longer hear its touch lifted; it must not stay held (the driving
// panel hides while the level is paused).
void HoldButton::onDeactivate() {
    pressing = false;
    pointerId_ = -1;
}

}  // namespace lc
