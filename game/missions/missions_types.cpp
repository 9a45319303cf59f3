/*
 * Registers the mission types with the inspector, each under its class name. The base types go
 * first, because GameManager is registered with LevelSettings as its base; the other entries name
 * none. A type added to the list needs its header included here, since it is passed as a template
 * argument.
 */
#include "game/missions/missions_types.h"

#include "engine/inspector/type_builder.h"
#include "game/base/base_types.h"
#include "game/missions/cargo_item.h"
#include "game/missions/destination_point.h"
#include "game/missions/game_manager.h"
#include "game/missions/mission.h"
#include "game/missions/mission_manager.h"
#include "game/missions/spawn_manager.h"
#include "game/missions/truck_reset.h"
#include "game/missions/ui_store.h"

namespace lc {

void registerMissionTypes() {
    registerBaseTypes();  // GameManager builds on the level settings
    eng::registerType<GameManager, LevelSettings>("GameManager");
    eng::registerType<MissionManager>("MissionManager");
    eng::registerType<Mission>("Mission");
    eng::registerType<DestinationPoint>("DestinationPoint");
    eng::registerType<SpawnManager>("SpawnManager");
    eng::registerType<CargoItem>("CargoItem");
    eng::registerType<UIStore>("UIStore");
    eng::registerType<TruckReset>("TruckReset");  // needs the cargo items, so it stands with them
}

}  // namespace lc
