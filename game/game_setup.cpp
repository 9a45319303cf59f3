#include "game/game_setup.h"

#include "engine/core/world.h"

namespace lc {

void registerGame(eng::World& world) {
    (void)world;
    registerShellTypes();
    registerMissionTypes();
    registerTruckTypes();
    registerCameraTypes();
    registerUiTypes();
    registerMapTypes();
    registerTrafficTypes();
}

}  // namespace lc
