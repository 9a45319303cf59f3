// The attract mode on the shipped menu and level: the demo after the idle time, back on input,
// and the player's saved values untouched by what the demo plays.
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "game/menus/attract_mode.h"
#include "game/shell/save_data.h"
#include "game/truck/autopilot.h"
#include "menu_fixture.h"

namespace lc::testing {
namespace {

class AttractModeTest : public MenuTest {
protected:
    ~AttractModeTest() override {
        Autopilot::engaged = false;
        Autopilot::continueLevels = false;
    }
    AttractMode& attract() { return *world.system<AttractMode>(); }
};

TEST_F(AttractModeTest, AnIdleMenuPlaysADemoOnACopyOfTheSavedValuesAndInputEndsIt) {
    ASSERT_NE(world.system<AttractMode>(), nullptr);
    SaveData::PlayerMoney(1234);
    SaveData::CLevel(2);
    openMenu();
    run(AttractMode::kIdleSeconds - 1, 0.1f);
    EXPECT_FALSE(attract().running());
    run(1.2f, 0.1f);
    ASSERT_TRUE(attract().running());
    EXPECT_TRUE(Autopilot::engaged);
    EXPECT_TRUE(eng::prefs().inMemory()) << "the demo plays on a copy";
    run(0.5f, 0.1f);
    EXPECT_EQ(world.sceneName(), "F");
    EXPECT_EQ(SaveData::PlayerMoney(), 1234) << "the copy holds the player's values";
    SaveData::PlayerMoney(99999);  // what a delivery in the demo would save
    SaveData::CLevel(3);

    key("Space");
    world.frame(0.1f);
    EXPECT_FALSE(attract().running());
    EXPECT_FALSE(Autopilot::engaged);
    EXPECT_FALSE(eng::prefs().inMemory());
    EXPECT_EQ(SaveData::PlayerMoney(), 1234);
    EXPECT_EQ(SaveData::CLevel(), 2);
    run(0.5f, 0.1f);
    EXPECT_EQ(world.sceneName(), "C");
}

TEST_F(AttractModeTest, ATouchOrAnOpenPanelKeepsTheMenuWaiting) {
    openMenu();
    auto* events = world.system<eng::EventSystem>();
    for (int i = 0; i < 4; ++i) {
        run(AttractMode::kIdleSeconds / 2, 0.1f);
        events->pointerDown(1, {5, 5});
        events->pointerUp(1, {5, 5});
    }
    EXPECT_FALSE(attract().running());
    click("btnSettings");
    run(AttractMode::kIdleSeconds + 5, 0.1f);
    EXPECT_FALSE(attract().running()) << "only the main panel waits for a demo";
    EXPECT_EQ(world.sceneName(), "C");
}

}  // namespace
}  // namespace lc::testing
