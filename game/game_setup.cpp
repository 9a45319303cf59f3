/*
 * Registers the game's component types first, then sets the preferences' cannot-save text and adds
 * the game's systems to the world. Each system is added just when the world has none of its type,
 * so another call on the same world adds no second copy.
 */
#include "game/game_setup.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/menus/attract_mode.h"
#include "game/missions/replay_system.h"
#include "game/missions/state_hash.h"
#include "game/missions/autopilot_system.h"
#include "game/shell/game_localization.h"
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
    eng::prefs().setCannotSaveText(&GameLocalization::cannotSaveNotice);
    if (!world.system<AutopilotSystem>()) world.addSystem<AutopilotSystem>();
    if (!world.system<ReplaySystem>()) world.addSystem<ReplaySystem>(world);
    if (!world.system<AttractMode>()) world.addSystem<AttractMode>(world);
    if (!world.system<ControlSettingsSystem>()) {
        world.addSystem<ControlSettingsSystem>();
        // Inside the guard, so this function applies the bindings just when it has added the
        // system.
        ControlSettings::applyBindings(world);
    }
}

}  // namespace lc
