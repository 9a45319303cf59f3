/*
 * Keeps a list of references per prefab and finds reusable copies by asking each object whether it
 * is active, so there is no free list to keep in step. Spawning takes the first inactive copy in
 * the list or makes and records a new one, while despawning only switches the object off. Because
 * the state lives in the objects, a copy switched off by other code is picked up for reuse too.
 * References that read empty are dropped on the next spawn or fill.
 */
#include "engine/pool/object_pool.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

// An object marked for destruction can still be reached through its reference, so a non-empty
// reference alone does not make a copy count.
bool ObjectPool::alive(const Ref<GameObject>& r) {
    const GameObject* o = r.get();
    return o && !o->destroyPending();
}

GameObject* ObjectPool::spawn(const PrefabRef& prefab, const Vec3& position, const Quat& rotation) {
    if (!prefab) {
        log::error("pool: spawn without a template");
        return nullptr;
    }
    Entry& e = entries_[prefab.get()];
    if (!e.prefab) e.prefab = prefab;
    auto& copies = e.copies;
    // Drops only references that already read empty; copies marked for destruction stay listed and
    // are skipped in the loop below.
    copies.erase(std::remove_if(copies.begin(), copies.end(), [](const Ref<GameObject>& r) { return !r.get(); }),
                 copies.end());
    for (auto& r : copies) {
        GameObject* o = r.get();
        if (o->activeSelf() || o->destroyPending()) continue;
        // Placed while still inactive, so its activation steps see where it is.
        if (o->parent()) o->setParent(nullptr, true);
        o->transform().setPositionAndRotation(position, rotation);
        o->setActive(true);
        return o;
    }
    GameObject* o = World::current().instantiate(*prefab, position, rotation);
    copies.emplace_back(o);
    return o;
}

size_t ObjectPool::fill(const PrefabRef& prefab, size_t count, const Vec3& position) {
    if (!prefab) {
        log::error("pool: fill without a template");
        return 0;
    }
    Entry& e = entries_[prefab.get()];
    if (!e.prefab) e.prefab = prefab;
    auto& copies = e.copies;
    std::erase_if(copies, [](const Ref<GameObject>& r) { return !alive(r); });
    copies.reserve(count);
    size_t made = 0;
    // Active copies count towards the total too: with 3 living copies, 1 of them in use, a count
    // of 5 makes 2 more.
    while (copies.size() < count) {
        copies.emplace_back(World::current().instantiateInactive(*prefab, position, math::identity()));
        ++made;
    }
    return made;
}

void ObjectPool::despawn(GameObject* object) {
    if (!object || object->destroyPending()) return;
    object->setActive(false);
}

size_t ObjectPool::totalCount(const PrefabRef& prefab) const {
    auto it = entries_.find(prefab.get());
    if (it == entries_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.copies.begin(), it->second.copies.end(), alive));
}

size_t ObjectPool::inactiveCount(const PrefabRef& prefab) const {
    auto it = entries_.find(prefab.get());
    if (it == entries_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.copies.begin(), it->second.copies.end(),
                                              [](const Ref<GameObject>& r) { return alive(r) && !r->activeSelf(); }));
}

bool ObjectPool::owns(const GameObject* object) const {
    if (!object) return false;
    for (const auto& [key, e] : entries_)
        for (const auto& r : e.copies)
            if (r.get() == object) return true;
    return false;
}

void ObjectPool::onSceneUnload(World&) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& copies = it->second.copies;
        copies.erase(std::remove_if(copies.begin(), copies.end(),
                                    [](const Ref<GameObject>& r) {
                                        // Survival is decided by the topmost parent, so a copy
                                        // attached to a surviving object is kept with it.
                                        const GameObject* o = r.get();
                                        if (!o) return true;
                                        const GameObject* root = o;
                                        while (root->parent()) root = root->parent();
                                        return !root->survivesSceneLoad();
                                    }),
                     copies.end());
        // Erasing an empty entry also lets go of its prefab reference; erase returns the next
        // iterator, so the loop does not advance twice.
        it = copies.empty() ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace eng
