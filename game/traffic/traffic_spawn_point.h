#pragma once
// Spawns one traffic car at its waypoint while the main camera is 35..spawnDistance away and
// the spot is free; checks less often the farther the camera is, and not at all while its car
// exists (the car's culler hands control back).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/prefab.h"

namespace eng {
class GameObject;
class Transform;
}

namespace lc {

class TrafficSpawnPoint : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TrafficSpawnPoint>& t);

    eng::Ref<eng::Transform> myTransform;
    eng::Ref<eng::Transform> playerTransform;  // the main camera's
    eng::PrefabRef carAI;                      // template of the last spawn
    bool activeAI = true;
    float carAISpawnDistance = 50;
    float carAIDepawnDistance = 65;            // kept, not used here
    float d = 1;                               // camera distance at the last check
    // The car this point owns, while it exists and is out of the pool.
    eng::Ref<eng::GameObject> spawnedCar;

    static constexpr float kInnerRadius = 35;  // m: never spawn closer to the camera
    static constexpr float kSpawnHeight = 1;   // m above the waypoint
    static constexpr float kProbeHeight = 3;   // free-spot rays start this far above
    static constexpr float kProbeLength = 5;
    static constexpr float kProbeSpacing = 1;

    // Diagnostics for tests and scenarios (no behaviour hangs on them): spawns so far and the
    // camera distance of the closest one, across scenes until reset.
    static int spawnCount;
    static float nearestSpawnDistance;
    // Traffic cars the pool has made from the level's templates, and how many are out.
    static int poolSize();
    static int activeCars();

    // Fills the object pool before the level's first spawn check, once a scene: as many copies
    // of each traffic template as cars can be about the camera at once (the most spawn points
    // within the despawn distance of any one; each owns a car at most), so that a spawn in
    // play copies nothing. Returns the copies made.
    static int FillPool();

    void CheckAI();
    // True when none of the five downward rays around the spot meets a "CarAI" collider.
    bool FreeSpot() const;
    // Delay before the next check at camera distance `distance`: distance / 250 in 0.25..10 s.
    static float RecheckDelay(float distance);

    void onStart() override;
};

}  // namespace lc
