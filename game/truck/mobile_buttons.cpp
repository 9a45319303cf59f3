/*
 * Registers the component in the scene context on creation, so that other code reaches the driving
 * controls without a search.
 */
#include "game/truck/mobile_buttons.h"

#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "game/base/scene_context.h"

namespace lc {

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

// Null without a world and also before an instance has registered: this only reads the slot and
// never searches the scene.
MobileButtons* MobileButtons::myMobileButtons() {
    return eng::World::hasCurrent() ? SceneContext::current().mobileButtons.get() : nullptr;
}

// A later instance takes the slot over from an earlier one.
void MobileButtons::onCreate() { SceneContext::current().mobileButtons = this; }

}  // namespace lc
