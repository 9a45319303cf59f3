#pragma once
// The game's side of start-up: registers the game's component types with the inspector and
// hooks the game into the engine packages. Called once after the engine's own registration.
namespace eng { class World; }

namespace lc {

void registerGame(eng::World& world);

}  // namespace lc

// Per folder; each registers its own types (idempotent).
#include "game/base/base_types.h"
#include "game/cameras/cameras_types.h"
#include "game/menus/menus_types.h"
#include "game/missions/missions_types.h"
#include "game/shell/shell_types.h"
#include "game/traffic/traffic_types.h"
#include "game/truck/truck_types.h"
#include "game/ui/ui_types.h"
