#pragma once
// The shipped main-menu scene "C" in a test world with the game's content: clicks on its buttons
// by object name, keys through the real key bindings, and what the loader was last asked for.
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/app_lifecycle.h"
#include "engine/services/device_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menus/daily_calendar.h"
#include "game/menus/main_menu.h"
#include "game/menus/settings_menu.h"
#include "../shell/shell_fixture.h"

namespace lc::testing {

class MenuTest : public ShellTest {
protected:
    MenuTest() {
        useGameContent();
        eng::appLifecycle().reset();
    }
    ~MenuTest() override {
        eng::appLifecycle().reset();
        eng::deviceClock().reset();
    }
    static constexpr int32_t kToday = 20454;  // 2026-01-01

    // Loads "C" now and runs its first frames (the panels' and the music's start steps).
    // Today's daily prize is already claimed, so its calendar does not cover the menu.
    void openMenu() {
        eng::deviceClock().setToday(kToday);
        eng::prefs().setInt(std::string(DailyCalendar::kKeyPrefix) + "Date", kToday);
        world.loadSceneNow("C");
        run(0.1f, 1.0f / 60);
    }

    eng::Button* button(const std::string& name) {
        eng::GameObject* o = world.find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<eng::Button>() : nullptr;
    }
    // A click as a finger's would be: nothing when the button is hidden or inactive.
    void click(const std::string& name) {
        if (eng::Button* b = button(name)) b->click();
    }
    void key(const std::string& name) {
        eng::input().setKey(name, true);
        eng::input().setKey(name, false);
    }
    bool active(const std::string& name) const {
        eng::GameObject* o = world.find(name, true);
        return o && o->activeInHierarchy();
    }
    std::string textOf(const std::string& path) const {
        eng::GameObject* o = world.find(path, true);
        auto* t = o ? o->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    SettingsMenu* settings() const { return world.findComponent<SettingsMenu>(); }
    MainMenu* menu() const { return world.findComponent<MainMenu>(); }
};

}  // namespace lc::testing
