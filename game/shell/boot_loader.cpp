/*
 * Runs the launch steps from the start callback, strictly in order, with the change to the main
 * menu last so that the service calls come before any menu code.
 */
#include "game/shell/boot_loader.h"

#include "engine/inspector/type_builder.h"
#include "engine/services/mobile_services.h"
#include "game/base/scene_names.h"
#include "game/shell/ad_manager.h"
#include "game/shell/app_tracking_transparency_manager.h"
#include "game/shell/scene_loader.h"

namespace lc {

void BootLoader::onStart() {
    AppTrackingTransparencyManager::Init();
    if (!eng::services().isInitialized()) eng::services().initialize();
    AdManager::Init();
    SceneLoader::LoadLevel(scenes::kMainMenu);
}

void BootLoader::describe(eng::TypeBuilder<BootLoader>&) {}

}  // namespace lc
