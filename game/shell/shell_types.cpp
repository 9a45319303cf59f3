/*
 * Registers the shell's classes with the engine, each under a string equal to its C++ name.
 * Classes used through static members, such as SaveData and SceneLoader, go through
 * registerStaticClass, the others through registerType.
 */
#include "game/shell/shell_types.h"

#include "engine/inspector/type_builder.h"
#include "game/shell/ad_manager.h"
#include "game/shell/app_tracking_transparency_manager.h"
#include "game/shell/boot_loader.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/level_music.h"
#include "game/shell/localization_text.h"
#include "game/shell/menu_music.h"
#include "game/shell/save_data.h"
#include "game/shell/scene_loader.h"

namespace lc {

// A new shell class gets its include above and one line here; the string does not follow a rename
// of the class by itself.
void registerShellTypes() {
    eng::registerStaticClass<SaveData>("SaveData");
    eng::registerStaticClass<GameLocalization>("GameLocalization");
    eng::registerStaticClass<SceneLoader>("SceneLoader");
    eng::registerStaticClass<AdManager>("AdManager");
    eng::registerStaticClass<AppTrackingTransparencyManager>("AppTrackingTransparencyManager");
    eng::registerType<BootLoader>("BootLoader");
    eng::registerType<LocalizationText>("LocalizationText");
    eng::registerType<ClickSoundPlayer>("ClickSoundPlayer");
    eng::registerType<MenuMusic>("MenuMusic");
    eng::registerType<LevelMusic>("LevelMusic");
}

}  // namespace lc
