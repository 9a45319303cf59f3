#include "engine/inspector/type_builder.h"
#include "game/game_setup.h"
#include "game/shell/game_localization.h"
#include "game/shell/save_data.h"

namespace lc {

void registerShellTypes() {
    eng::registerStaticClass<SaveData>("SaveData");
    eng::registerStaticClass<GameLocalization>("GameLocalization");
}

}  // namespace lc
