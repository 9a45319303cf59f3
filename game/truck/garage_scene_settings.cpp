/*
 * Registers each instance in the scene context on creation and serves it class-wide from there,
 * searching the world only while that slot is empty.
 */
#include "game/truck/garage_scene_settings.h"

#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "game/base/scene_context.h"

namespace lc {

// The divisor is a float, so 128 becomes about 0.502 rather than 0, and 255 gives exactly 1.
eng::Color Color32::toColor() const {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// Null without a world. A search that finds nothing leaves the slot empty, so the next call
// searches again.
GarageSceneSettings* GarageSceneSettings::garageSceneSettings() {
    if (!eng::World::hasCurrent()) return nullptr;
    SceneContext& ctx = SceneContext::current();
    if (!ctx.garageSettings) ctx.garageSettings = eng::World::current().findComponent<GarageSceneSettings>(true);
    return ctx.garageSettings.get();
}

void GarageSceneSettings::onCreate() { SceneContext::current().garageSettings = this; }

void GarageSceneSettings::describe(eng::TypeBuilder<GarageSceneSettings>& t) {
    t.field("carUpgrBarList", &GarageSceneSettings::carUpgrBarList);
    t.field("carNameIdList", &GarageSceneSettings::carNameIdList);
    t.field("upgrColorList", &GarageSceneSettings::upgrColorList);
    t.staticProperty("garageSceneSettings", [] { return GarageSceneSettings::garageSceneSettings(); });
}

}  // namespace lc
