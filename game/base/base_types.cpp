/*
 * Registers LevelSettings with the inspector's type builder, under its class name.
 */
#include "game/base/base_types.h"

#include "engine/inspector/type_builder.h"
#include "game/base/level_settings.h"

namespace lc {

void registerBaseTypes() { eng::registerType<LevelSettings>("LevelSettings"); }

}  // namespace lc
