/*
 * Finds the running scene's level settings, keeping the result in the scene context so that it
 * goes away with the scene, and binds their fields by name for the inspector.
 */
#include "game/base/level_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "game/base/scene_context.h"

namespace lc {

int32_t LevelSettings::cMission = 0;

// The world is checked first because the scene context is itself looked up through the current
// world. A search that finds nothing leaves the slot empty, so the next call searches again.
LevelSettings* LevelSettings::current() {
    if (!eng::World::hasCurrent()) return nullptr;
    SceneContext& ctx = SceneContext::current();
    if (!ctx.settings) ctx.settings = eng::World::current().findComponent<LevelSettings>();
    return ctx.settings.get();
}

// Each string is the key a field is known by, so a member can be renamed as long as its string
// stays.
void LevelSettings::describe(eng::TypeBuilder<LevelSettings>& t) {
    t.field("missionTimeKM", &LevelSettings::missionTimeKM);
    t.field("garageSettings", &LevelSettings::garageSettings);
    t.field("PlayerMap", &LevelSettings::PlayerMap);
    t.field("playerCarList", &LevelSettings::playerCarList);
    t.field("cargoPrefabList", &LevelSettings::cargoPrefabList);
    t.field("winSound", &LevelSettings::winSound);
    t.field("fSound", &LevelSettings::fSound);
    t.field("spawnDistance", &LevelSettings::spawnDistance);
    t.field("despawnDistance", &LevelSettings::despawnDistance);
    t.field("carAISpeed", &LevelSettings::carAISpeed);
    t.field("cInterval", &LevelSettings::cInterval);
    t.field("carAIPrefabs", &LevelSettings::carAIPrefabs);
    t.field("carAIMass", &LevelSettings::carAIMass);
    t.field("carAIHitMinTime", &LevelSettings::carAIHitMinTime);
    t.field("carAIHitMaxTime", &LevelSettings::carAIHitMaxTime);
    t.field("playerMapObj", &LevelSettings::playerMapObj);
    t.field("cargoVelocityYReduce", &LevelSettings::cargoVelocityYReduce);
    t.field("lrBtnSensitivity", &LevelSettings::lrBtnSensitivity);
}

}  // namespace lc
