/*
 * Gives the UI components outside the map to the engine's type registration, each under a name
 * spelled like its class. Map components are left to registerMapTypes(). A class added here needs
 * its header included above.
 */
#include "game/ui/ui_types.h"

#include "engine/inspector/type_builder.h"
#include "game/ui/anim.h"
#include "game/ui/car_ui.h"
#include "game/ui/demo_cube.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_strip.h"
#include "game/ui/rotateobject.h"
#include "game/ui/spinner.h"
#include "game/ui/turntable_spin.h"

namespace lc {

void registerUiTypes() {
    eng::registerType<Anim>("Anim");
    eng::registerType<CarUI>("CarUI");
    eng::registerType<GuiManager>("GuiManager");
    eng::registerType<HudStrip>("HudStrip");
    eng::registerType<Spinner>("Spinner");
    eng::registerType<TurntableSpin>("TurntableSpin");
    eng::registerType<Rotateobject>("Rotateobject");
    eng::registerType<DemoCube>("DemoCube");
}

}  // namespace lc
