#pragma once
// The game's side of start-up: registers the game's component types with the inspector and
// hooks the game into the engine packages. Called once after the engine's own registration.
namespace eng { class World; }

namespace lc {

void registerGame(eng::World& world);

// Per subsystem; each registers its own types (idempotent).
void registerShellTypes();
void registerMissionTypes();
void registerTruckTypes();
void registerCameraTypes();
void registerUiTypes();
void registerMapTypes();  // the map, its icons and markers
void registerTrafficTypes();

}  // namespace lc
