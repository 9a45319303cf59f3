#pragma once
// The garage scene as shipped, entered as a player enters it, with the test ad networks ready.
#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/services/mobile_services.h"
#include "game/menus/color_shop.h"
#include "game/menus/garage.h"
#include "game/shell/ad_manager.h"
#include "game/shell/scene_loader.h"
#include "game/truck/car_paint.h"
#include "game/truck/garage_scene_settings.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {

class GarageTest : public LevelTest {
protected:
    GarageTest() {
        AdManager::reset();
        eng::services().reset();
    }

    void openGarage() {
        ASSERT_TRUE(world.loadSceneNow("D"));
        events = world.system<eng::EventSystem>();
        ASSERT_NE(events, nullptr);
        events->setScreenSize({1280, 720});
        frames(2);
        garage = world.findComponent<Garage>();
        ASSERT_NE(garage, nullptr);
    }

    // The paint panel for the truck on show, faded in.
    void openPaint() {
        click("btnUpgr");
        frames(20);
        shop = world.findComponent<ColorShop>();
        ASSERT_NE(shop, nullptr);
    }

    GarageSceneSettings& settings() { return *GarageSceneSettings::garageSceneSettings(); }
    eng::Color tableColor(int32_t i) { return settings().upgrColorList[static_cast<size_t>(i)].toColor(); }

    // The colour the cab of truck object `truck` wears.
    eng::Color cab(const std::string& truck) {
        eng::GameObject* o = world.find(truck + "/Model/Cab", true);
        EXPECT_NE(o, nullptr) << truck;
        return o ? o->getComponent<eng::MeshRenderer>()->material(0).color : eng::Color{};
    }

    bool active(const std::string& name) {
        eng::GameObject* o = world.find(name, true);
        return o && o->activeInHierarchy();
    }
    std::string caption() { return world.find("btnUColorPrice", true)->getComponent<eng::Text>()->text; }
    bool buyOn() { return world.find("btnUColor", true)->getComponent<eng::Button>()->interactable(); }
    // The colour buttons carry their colour index as name once the shop has set them up.
    bool marked(int32_t i) {
        eng::GameObject* b = world.find("paintCard/" + std::to_string(i), true);
        return b && b->child(1)->activeSelf();
    }

    Garage* garage = nullptr;
    ColorShop* shop = nullptr;
};

inline void expectColor(const eng::Color& got, const eng::Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

}  // namespace lc::testing
