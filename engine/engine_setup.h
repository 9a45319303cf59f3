#pragma once
// Start-up of the engine layer: describe its component types to the inspector, and add its
// systems to a World (and read the content folder's textures, once per folder). The app calls
// both before the game registers its own.
namespace eng {

class World;

void registerEngineTypes();
void installEngineSystems(World& world);

}  // namespace eng
