/*
 * Thins a path's waypoints into traffic spawn points by counting once through the object's
 * children at start.
 */
#include "game/traffic/traffic_spawn_setup.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/inspector/type_builder.h"
#include "game/missions/game_manager.h"
#include "game/traffic/traffic_spawn_point.h"

namespace lc {

void TrafficSpawnSetup::describe(eng::TypeBuilder<TrafficSpawnSetup>& t) {
    t.readOnly("spawnPointCount", [](const TrafficSpawnSetup& s) { return s.spawnPointCount(); });
}

void TrafficSpawnSetup::onStart() {
    const GameManager* gm = GameManager::myGameManager();
    const int interval = gm ? gm->cInterval : 4;
    // A copy: adding components must not disturb the walk.
    const std::vector<eng::GameObject*> children = gameObject().children();
    int counter = 0;
    for (eng::GameObject* child : children) {
        // With interval 4 the counter first reads 4 at zero-based child 4; the increment after the
        // reset counts that child into the next group, so child 8 matches next.
        if (counter == interval) {
            child->addComponent<TrafficSpawnPoint>();
            ++added_;
            counter = 0;
        }
        ++counter;
    }
}

}  // namespace lc
