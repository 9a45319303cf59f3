#pragma once
// On a circuit's path object: puts a spawn point on every cInterval-th waypoint (children 4, 8,
// 12, … with the default 4) when the level starts.
#include "engine/core/component.h"

namespace lc {

class TrafficSpawnSetup : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TrafficSpawnSetup>& t);

    // Spawn points added by the last setup (for tests and the inspector).
    int spawnPointCount() const { return added_; }

    void onStart() override;

private:
    int added_ = 0;
};

}  // namespace lc
