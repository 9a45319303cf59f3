#include "game/missions/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "game/base/scene_context.h"
#include "game/missions/mission.h"
#include "game/missions/mission_manager.h"
#include "game/shell/save_data.h"
#include "game/truck/player_car.h"

namespace lc {

GameManager* GameManager::myGameManager() {
    if (!eng::World::hasCurrent()) return nullptr;
    return dynamic_cast<GameManager*>(LevelSettings::current());
}

void GameManager::setMyGameManager(GameManager* m) { SceneContext::current().settings = m; }

void GameManager::onCreate() { SceneContext::current().settings = this; }

void GameManager::onDestroy() {
    SceneContext& ctx = SceneContext::current();
    if (ctx.settings == this) ctx.settings.reset();
}

void GameManager::onStart() {
    eng::World& w = world();
    cMission = SaveData::CLevel();
    if (cMission < 0) {
        // Levels count from 0. The save is set to 0 as well, so that everything after the
        // start (destination, budget, best result, the next level) goes as for level 0.
        eng::log::error("GameManager: saved level ", cMission, " is below 0; level 0 is played");
        cMission = 0;
        SaveData::CLevel(0);
    }

    // The garage data holder publishes the paint colours; an absent template is skipped.
    if (garageSettings) w.instantiate(*garageSettings);

    MissionManager* manager = MissionManager::missionManager();
    if (!manager) {
        eng::log::error("GameManager: the scene has no MissionManager; the level cannot start");
        return;
    }
    manager->SetMission();
    Mission* mission = Mission::cMission();

    if (!PlayerCar::playerCar() && mission) {
        int32_t c = SaveData::PlayerCCar();
        if (c < 0 || c >= static_cast<int32_t>(playerCarList.size()) || !playerCarList[static_cast<size_t>(c)]) {
            // A saved choice the list does not hold would index past it; the first truck drives.
            eng::log::error("GameManager: no truck template for the saved truck choice ", c, " (",
                            playerCarList.size(), " in playerCarList); using truck 0");
            c = 0;
        }
        if (c < static_cast<int32_t>(playerCarList.size()) && playerCarList[static_cast<size_t>(c)]) {
            const eng::Transform& start = mission->transform();
            // The biggest truck stands higher on its wheels.
            const float lift = c == 4 ? 2.0f : 1.0f;
            w.instantiate(*playerCarList[static_cast<size_t>(c)], start.position() + eng::math::kUp * lift,
                          start.rotation());
        } else {
            eng::log::error("GameManager: playerCarList is empty; no truck is spawned");
        }
    }

    if (PlayerMap) playerMapObj = w.instantiate(*PlayerMap);

    if (mission) mission->StartMission();
}

void GameManager::describe(eng::TypeBuilder<GameManager>& t) {
    t.staticProperty("myGameManager", [] { return GameManager::myGameManager(); });
    t.staticField("cMission", &GameManager::cMission);
}

}  // namespace lc
