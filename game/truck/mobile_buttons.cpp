#include "game/truck/mobile_buttons.h"

#include "engine/inspector/type_builder.h"

namespace lc {

eng::Ref<MobileButtons> MobileButtons::slot_;

void MobileButtons::describe(eng::TypeBuilder<MobileButtons>& t) {
    t.field("gasButton", &MobileButtons::gasButton);
    t.field("brakeButton", &MobileButtons::brakeButton);
    t.field("leftButton", &MobileButtons::leftButton);
    t.field("rightButton", &MobileButtons::rightButton);
    t.field("steeringWheel", &MobileButtons::steeringWheel);
    t.field("handbrakeButton", &MobileButtons::handbrakeButton);
    t.field("touchPad", &MobileButtons::touchPad);
    t.staticProperty("myMobileButtons", [] { return MobileButtons::myMobileButtons(); });
}

MobileButtons* MobileButtons::myMobileButtons() { return slot_.get(); }

void MobileButtons::onCreate() { slot_ = this; }

}  // namespace lc
