/*
 * Looks up a prefab by name in the list on the scene's current manager and hands it to the world's
 * object pool. The by-name forms end in the prefab form, which needs only the pool, whereas a name
 * also needs a manager that onCreate has registered in the SceneContext. A missing manager,
 * prefab, world or pool gives nullptr, so callers must check the result.
 */
#include "game/missions/spawn_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/pool/object_pool.h"
#include "game/base/scene_context.h"

namespace lc {

namespace {

// Having no current world is silent, while a world without a pool is logged; both give nullptr.
eng::ObjectPool* pool() {
    if (!eng::World::hasCurrent()) return nullptr;
    eng::ObjectPool* p = eng::World::current().system<eng::ObjectPool>();
    if (!p) eng::log::error("SpawnManager: the world has no object pool; nothing is spawned");
    return p;
}

}  // namespace

SpawnManager* SpawnManager::mySpawnManager() {
    return eng::World::hasCurrent() ? SceneContext::current().spawnManager.get() : nullptr;
}

void SpawnManager::onCreate() { SceneContext::current().spawnManager = this; }

// Clears the slot only while it still holds this manager: if B is created before A is destroyed,
// A's end leaves B registered.
void SpawnManager::onDestroy() {
    SceneContext& ctx = SceneContext::current();
    if (ctx.spawnManager == this) ctx.spawnManager.reset();
}

eng::GameObject* SpawnManager::Spawn(const std::string& a, const eng::Vec3& p) {
    return Spawn(a, p, eng::math::identity());
}

eng::GameObject* SpawnManager::Spawn(const std::string& a, const eng::Vec3& p, const eng::Quat& r) {
    SpawnManager* self = mySpawnManager();
    if (!self) return nullptr;
    // Unset entries are skipped before their name is read.
    for (const eng::PrefabRef& prefab : self->spawnPrefabs)
        if (prefab && prefab->name() == a) return Spawn(prefab, p, r);
    return nullptr;
}

eng::GameObject* SpawnManager::Spawn(const eng::PrefabRef& a, const eng::Vec3& p) {
    return Spawn(a, p, eng::math::identity());
}

eng::GameObject* SpawnManager::Spawn(const eng::PrefabRef& a, const eng::Vec3& p, const eng::Quat& r) {
    if (!a) return nullptr;
    eng::ObjectPool* objects = pool();
    return objects ? objects->spawn(a, p, r) : nullptr;
}

void SpawnManager::Despawn(eng::GameObject* a) {
    if (!a) return;
    if (eng::ObjectPool* objects = pool()) objects->despawn(a);
}

void SpawnManager::describe(eng::TypeBuilder<SpawnManager>& t) {
    t.staticProperty("mySpawnManager", [] { return SpawnManager::mySpawnManager(); });
    t.field("spawnPrefabs", &SpawnManager::spawnPrefabs);
    using ByName = eng::GameObject* (*)(const std::string&, const eng::Vec3&);
    using ByNameRot = eng::GameObject* (*)(const std::string&, const eng::Vec3&, const eng::Quat&);
    // Spawn is overloaded, so the casts pick which form is registered; only the two by-name forms
    // are exposed.
    t.staticMethod("Spawn", static_cast<ByName>(&SpawnManager::Spawn));
    t.staticMethod("Spawn", static_cast<ByNameRot>(&SpawnManager::Spawn));
    t.staticMethod("Despawn", &SpawnManager::Despawn);
}

}  // namespace lc
