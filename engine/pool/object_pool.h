#pragma once
// Spawns copies of prefabs, reusing inactive ones of the same prefab; despawn deactivates at
// once and keeps the copy. Pooled copies belong to the scene and go with it: a scene load
// forgets every copy that does not survive it, and a copy destroyed by game code is forgotten
// too (references to it read empty).
// Added by the game's start-up with world.addSystem<ObjectPool>(); copies are made in
// World::current().
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/system.h"

namespace eng {

class GameObject;

class ObjectPool : public System {
public:
    // Unparented at the given placement; an inactive copy of `prefab` is reused (activated
    // again, so its activation steps run) before a new copy is made.
    GameObject* spawn(const PrefabRef& prefab, const Vec3& position, const Quat& rotation);
    // Makes inactive copies of `prefab` at `position` until the pool holds `count` of it, so
    // that later spawns copy nothing; none of a copy's steps run before a spawn takes it.
    // Returns how many it made.
    size_t fill(const PrefabRef& prefab, size_t count, const Vec3& position = Vec3(0));
    // Deactivates at once; an object the pool did not make is deactivated as well.
    void despawn(GameObject* object);
    // Copies made and still alive (not destroyed, nor marked to go this frame).
    size_t totalCount(const PrefabRef& prefab) const;
    size_t inactiveCount(const PrefabRef& prefab) const;  // waiting for reuse
    bool owns(const GameObject* object) const;

    void onSceneUnload(World&) override;

private:
    struct Entry {
        PrefabRef prefab;  // held so the key's address cannot be reused by another prefab
        std::vector<Ref<GameObject>> copies;
    };
    static bool alive(const Ref<GameObject>& r);
    std::unordered_map<const Prefab*, Entry> entries_;
};

}  // namespace eng
