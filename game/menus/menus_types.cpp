/*
 * Registers the menu components with the engine's type registry, each under a string that matches
 * its class name. A further menu component needs a line in registerMenuTypes and its full header
 * included here, as the template takes the type itself.
 */
#include "game/menus/menus_types.h"

#include "engine/inspector/type_builder.h"
#include "game/menus/bonus_store.h"
#include "game/menus/color_shop.h"
#include "game/menus/controls_menu.h"
#include "game/menus/daily_calendar.h"
#include "game/menus/garage.h"
#include "game/menus/main_menu.h"
#include "game/menus/settings_menu.h"
#include "game/menus/tips_label.h"

namespace lc {

void registerMenuTypes() {
    eng::registerType<MainMenu>("MainMenu");
    eng::registerType<SettingsMenu>("SettingsMenu");
    eng::registerType<ControlsMenu>("ControlsMenu");
    eng::registerType<TipsLabel>("TipsLabel");
    eng::registerType<Garage>("Garage");
    eng::registerType<ColorShop>("ColorShop");
    eng::registerType<BonusStore>("BonusStore");
    eng::registerType<DailyCalendar>("DailyCalendar");
}

}  // namespace lc
