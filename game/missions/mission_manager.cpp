/*
 * Turns the level number into a configured mission. SetMission splits the level into a list entry
 * and a difficulty step, asks GetDP for a destination that moves outward with that step, and hands
 * both to the Mission, which makes itself the current one. GetDP reads the difficulty member, so
 * the step has to be stored before it is called.
 */
#include "game/missions/mission_manager.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "game/missions/game_manager.h"
#include "game/missions/mission.h"
#include "game/base/scene_context.h"

namespace lc {

// A component found by the search is kept in the scene context for later calls; when none is
// found, the next call searches again.
MissionManager* MissionManager::missionManager() {
    if (!eng::World::hasCurrent()) return nullptr;
    SceneContext& ctx = SceneContext::current();
    if (!ctx.missionManager) ctx.missionManager = eng::World::current().findComponent<MissionManager>();
    return ctx.missionManager.get();
}

void MissionManager::SetMission() {
    const int32_t n = static_cast<int32_t>(missionList.size());
    if (n == 0) {
        eng::log::error("MissionManager: missionList is empty; no mission is chosen");
        return;
    }
    int32_t level = GameManager::cMission;
    if (level < 0) {
        // A negative index would fall outside the list; such a save plays the first level.
        eng::log::error("MissionManager: level number ", level, " is below 0; choosing as for level 0");
        level = 0;
    }
    // The levels cycle through entries 0 .. n-2; a list of one has nothing else to cycle through.
    const int32_t cycle = n > 1 ? n - 1 : 1;
    if (n == 1) eng::log::warn("MissionManager: only one mission in missionList; every level uses it");
    // With 13 entries the cycle is 12, so level 30 gives step 2 and entry 30 - 24 = 6, whose kind
    // is 6 % 5 = 1. The step is not capped here; Mission::SetMission limits it to 5 for time and
    // health.
    difficulty = level / cycle;
    const int32_t i = level - cycle * difficulty;
    eng::GameObject* entry = missionList[static_cast<size_t>(i)].get();
    Mission* mission = entry ? entry->getComponent<Mission>() : nullptr;
    if (!mission) {
        eng::log::error("MissionManager: missionList entry ", i, " has no Mission component");
        return;
    }
    eng::GameObject* dp = GetDP(entry);
    mission->SetMission(i % 5, dp, difficulty);
}

eng::GameObject* MissionManager::GetDP(eng::GameObject* cm) {
    if (!cm) return nullptr;
    const eng::Vec3 from = cm->transform().position();
    auto distanceTo = [&from](const eng::Ref<eng::GameObject>& p) {
        // A point that no longer exists sorts last.
        return p ? eng::math::distance(from, p->transform().position()) : std::numeric_limits<float>::max();
    };
    // Sorts the member list itself, so its order afterwards depends on the last mission object
    // asked about.
    std::sort(destinationPointList.begin(), destinationPointList.end(),
              [&](const auto& a, const auto& b) { return distanceTo(a) < distanceTo(b); });
    const int32_t count = static_cast<int32_t>(destinationPointList.size());
    if (count == 0) {
        eng::log::error("MissionManager: destinationPointList is empty; the mission has no destination");
        return nullptr;
    }
    // Level 0 starts nearer. With 20 points it takes index 20 / 7 = 2, the third nearest, while
    // another level at step 0 takes 20 / 5 = 4 and at step 1 takes 5.
    const int32_t q = GameManager::cMission == 0 ? 7 : 5;
    // Summed in 64 bits so that a huge step cannot overflow; the clamp then settles on the last
    // point.
    const int64_t wanted = static_cast<int64_t>(difficulty) + count / q;
    const int32_t k = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, count - 1));
    return destinationPointList[static_cast<size_t>(k)].get();
}

void MissionManager::describe(eng::TypeBuilder<MissionManager>& t) {
    t.staticProperty("missionManager", [] { return MissionManager::missionManager(); });
    t.field("missionList", &MissionManager::missionList);
    t.field("destinationPointList", &MissionManager::destinationPointList);
    t.field("difficulty", &MissionManager::difficulty);
    t.method("SetMission", &MissionManager::SetMission);
    t.method("GetDP", &MissionManager::GetDP);
}

}  // namespace lc
