#include "engine/engine_setup.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/inspector/core_types.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/input/input_bindings.h"
#include "engine/input/input_types.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/pool/object_pool.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_types.h"
#include "engine/render/texture_library.h"
#include "engine/services/waypoint_circuit.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_types.h"
#include "engine/vehicle/vehicle_types.h"

namespace eng {

void registerEngineTypes() {
    registerCoreTypes();
    registerAudioTypes();
    registerUiTypes();
    registerPhysicsTypes();
    registerRenderTypes();
    registerVehicleTypes();
    registerWaypointTypes();
    registerInputTypes();
}

// Each system once, so calling this twice (tests, a restarted world) is harmless. Audio starts
// without a backend: the windowed app gives it one, headless runs keep time without sound.
void installEngineSystems(World& world) {
    if (!world.system<ObjectPool>()) world.addSystem<ObjectPool>();
    if (!world.system<PhysicsSystem>()) world.addSystem<PhysicsSystem>();
    if (!world.system<TweenSystem>()) world.addSystem<TweenSystem>();
    if (!world.system<AudioSystem>()) world.addSystem<AudioSystem>();
    if (!world.system<EventSystem>()) world.addSystem<EventSystem>(world);
    // Keys and controller buttons press on-screen widgets by name (content data).
    if (!world.system<PrefsRetry>()) world.addSystem<PrefsRetry>();
    if (!world.system<InputBindings>()) world.addSystem<InputBindings>(world).loadContent();
    // Materials name the content's textures by file stem; read them once per content folder.
    const std::filesystem::path textures = content().root() / "textures";
    if (TextureLibrary::instance().loadedFolder() != textures) TextureLibrary::instance().loadFolder(textures);
}

}  // namespace eng
