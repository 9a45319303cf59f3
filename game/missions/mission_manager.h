#pragma once
// Chooses the level's mission, its kind, difficulty and destination from the scene's lists:
// missions are reused in a cycle (the last entry never), each cycle harder and farther.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class GameObject; }

namespace lc {

class MissionManager : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MissionManager>& t);

    // The instance; when the slot is empty or holds one of an earlier scene, the scene is
    // searched (nullptr when it has none).
    static MissionManager* missionManager();

    std::vector<eng::Ref<eng::GameObject>> missionList;           // each with a Mission
    std::vector<eng::Ref<eng::GameObject>> destinationPointList;  // each with a DestinationPoint
    int32_t difficulty = 0;  // difficulty step of the current level

    // Chooses and configures the level's mission (it becomes Mission::cMission()).
    void SetMission();
    // Sorts the destination points by distance from `cm` and returns the chosen one.
    eng::GameObject* GetDP(eng::GameObject* cm);
};

}  // namespace lc
