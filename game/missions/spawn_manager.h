#pragma once
// Creates and removes short-lived objects (destination markers, traffic cars) through the
// object pool; markers are asked for by their template's name.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"

namespace eng { class GameObject; }

namespace lc {

class SpawnManager : public eng::Component {
public:
    static void describe(eng::TypeBuilder<SpawnManager>& t);

    // The instance, set when the component is created.
    static SpawnManager* mySpawnManager();

    std::vector<eng::PrefabRef> spawnPrefabs;  // spawnable by name

    // The first entry of spawnPrefabs named exactly `a`, from the pool, unparented; nullptr
    // when no entry matches.
    static eng::GameObject* Spawn(const std::string& a, const eng::Vec3& p);
    static eng::GameObject* Spawn(const std::string& a, const eng::Vec3& p, const eng::Quat& r);
    static eng::GameObject* Spawn(const eng::PrefabRef& a, const eng::Vec3& p);
    static eng::GameObject* Spawn(const eng::PrefabRef& a, const eng::Vec3& p, const eng::Quat& r);
    // Back to the pool at once.
    static void Despawn(eng::GameObject* a);

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace lc
