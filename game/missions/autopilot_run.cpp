/*
 * Plays one level by stepping the world itself and then reads the outcome off the mission. The
 * saved level and the autopilot flag are set before the scene loads, the first frames wait for a
 * mission to appear, and the main loop runs until it is done, gone or out of time. The mission's
 * figures keep their defaults where no mission is left to read.
 */
#include "game/missions/autopilot_run.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "game/missions/mission.h"
#include "game/shell/save_data.h"
#include "game/truck/autopilot.h"
#include "game/truck/player_car.h"

namespace lc {

std::string AutopilotResult::json() const {
    eng::Json j = {{"level", level},           {"missionType", missionType}, {"delivered", delivered},
                   {"failed", failed},         {"budget", budget},           {"timeLeft", timeLeft},           {"timeUsed", timeUsed},
                   {"itemsStart", itemsStart}, {"itemsLost", itemsLost},     {"healthStart", healthStart},
                   {"health", health},         {"stars", stars},             {"routeLength", routeLength},
                   {"straightDistance", straightDistance},
                   {"frames", frames}};
    return j.dump();
}

AutopilotResult driveLevel(eng::World& world, int32_t level, float frameStep, double maxGameSeconds,
                           const std::function<void()>& onFrame) {
    AutopilotResult r;
    r.level = level;
    SaveData::CLevel(level);
    Autopilot::engaged = true;
    world.loadSceneNow("F");
    // The level start (its first frame) picks the mission.
    for (int i = 0; i < 10 && !Mission::cMission(); ++i) {
        world.frame(frameStep);
        ++r.frames;
    }
    eng::Ref<Mission> mission = Mission::cMission();
    double started = -1;
    // A second limit, 60 s wider and counted from here, covers the time before the drive has
    // started: 900 gives 960.
    const double until = world.time().game + maxGameSeconds + 60;
    while (mission && world.time().game < until) {
        world.frame(frameStep);
        ++r.frames;
        if (onFrame) onFrame();
        // The frame or the callback may have removed the mission, so the handle is tested again
        // before use.
        if (!mission) break;
        // The drive counts as started after the first frame that leaves the time scale at 1 or
        // more.
        if (started < 0 && world.time().scale >= 1) started = world.time().game;
        if (started >= 0 && world.time().game - started > maxGameSeconds) break;
        if (Autopilot* ap = Autopilot::driver()) r.routeLength = std::max(r.routeLength, ap->routeLength);
        if (mission->doneMission) break;
    }
    if (Mission* m = mission.get()) {
        r.missionType = static_cast<int32_t>(m->missionType);
        r.budget = m->startMissionTime;
        if (const eng::GameObject* dp = m->destinationPoint.get())
            r.straightDistance = eng::math::distance(m->transform().position(), dp->transform().position());
        r.timeLeft = m->missionTime;
        r.itemsStart = m->startCargoItemCount;
        r.itemsLost = m->startCargoItemCount - m->cargoItemCount;
        r.healthStart = m->startCargoHealth;
        r.health = m->cargoHealth;
        // A finished mission counts as delivered when the saved level has moved on by one: after
        // level 4 a saved 5 is a delivery, a saved 4 a failure. A run that timed out is neither.
        r.delivered = m->doneMission && SaveData::CLevel() == level + 1;
        r.failed = m->doneMission && !r.delivered;
        r.stars = r.delivered ? m->missionMoney : 0;
    }
    r.timeUsed = started >= 0 ? world.time().game - started : 0;
    return r;
}

}  // namespace lc
