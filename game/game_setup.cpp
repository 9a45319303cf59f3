#include "game/game_setup.h"

#include "engine/core/world.h"
#include "game/shell/replay_system.h"
#include "game/shell/state_hash.h"
#include "game/truck/autopilot.h"
#include "game/truck/control_settings.h"

namespace lc {

void registerGame(eng::World& world) {
    registerBaseTypes();
    registerShellTypes();
    registerMissionTypes();
    registerTruckTypes();
    registerCameraTypes();
    registerUiTypes();
    registerMapTypes();
    registerTrafficTypes();
    registerMenuTypes();
    StateHash::registerAutomation();
    if (!world.system<AutopilotSystem>()) world.addSystem<AutopilotSystem>();
    if (!world.system<ReplaySystem>()) world.addSystem<ReplaySystem>(world);
    if (!world.system<ControlSettingsSystem>()) {
        world.addSystem<ControlSettingsSystem>();
        ControlSettings::applyBindings(world);
    }
}

}  // namespace lc
