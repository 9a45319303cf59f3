#include "game/ui/ui_types.h"

#include "engine/inspector/type_builder.h"
#include "game/ui/anim.h"
#include "game/ui/car_ui.h"
#include "game/ui/gui_manager.h"

namespace lc {

void registerUiTypes() {
    eng::registerType<Anim>("Anim");
    eng::registerType<CarUI>("CarUI");
    eng::registerType<GuiManager>("GuiManager");
}

}  // namespace lc
