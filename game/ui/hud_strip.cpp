/*
 * Each frame decides from the camera view and the driving panel whether the strip is on, and while
 * it is on mirrors the plate's readouts into it. Data runs one way, from CarUI to the strip, so a
 * value written straight to a strip text is overwritten once it differs from the plate's.
 */
#include "game/ui/hud_strip.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/text.h"
#include "game/cameras/camera_switcher.h"
#include "game/ui/car_ui.h"
#include "game/ui/gui_manager.h"

namespace lc {

namespace {

// Assigns only a changed text: a steady frame copies nothing.
void copyText(const eng::Ref<eng::Text>& from, const eng::Ref<eng::Text>& to) {
    const eng::Text* a = from.get();
    eng::Text* b = to.get();
    if (a && b && b->text != a->text) b->text = a->text;
}

// Compares the objects' own switches, not whether they are visible in the scene, so a group under
// a hidden parent still counts as shown.
void copyShown(const eng::Ref<eng::GameObject>& from, const eng::Ref<eng::GameObject>& to) {
    const eng::GameObject* a = from.get();
    eng::GameObject* b = to.get();
    if (a && b && b->activeSelf() != a->activeSelf()) b->setActive(a->activeSelf());
}

}  // namespace

bool HudStrip::wantedInView(int cameraState) {
    return cameraState == CameraSwitcher::kDriverSeat || cameraState == CameraSwitcher::kBumper;
}

void HudStrip::onAfterFrame() {
    eng::GameObject* strip = panelStrip.get();
    if (!strip) return;
    if (!cameras_) cameras_ = world().findComponent<CameraSwitcher>();
    const CameraSwitcher* cams = cameras_.get();
    // The strip belongs to the drive: it goes with the driving panel on every pause.
    const GuiManager* gui = GuiManager::myGuiManager();
    const eng::GameObject* driving = gui ? gui->panelCar.get() : nullptr;
    // Without a camera switcher the strip stays off, while a missing GuiManager or driving panel
    // does not hold it back.
    const bool on = cams && wantedInView(cams->cState) && (!driving || driving->activeInHierarchy());
    if (strip->activeSelf() != on) strip->setActive(on);
    if (!on) return;
    const CarUI* plate = CarUI::carUI();
    // With no plate the strip stays up and keeps its last values.
    if (!plate) return;
    copyText(plate->textSpeed, textSpeed);
    copyText(plate->textTime, textTime);
    copyText(plate->textCargo, textCargo);
    copyText(plate->textHealth, textHealth);
    copyShown(plate->panelTime, panelTime);
    copyShown(plate->panelCargo, panelCargo);
    copyShown(plate->panelHealth, panelHealth);
}

void HudStrip::describe(eng::TypeBuilder<HudStrip>& t) {
    t.field("panelStrip", &HudStrip::panelStrip);
    describeReadouts(t);
}

}  // namespace lc
