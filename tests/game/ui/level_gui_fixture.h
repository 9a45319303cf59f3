#pragma once
// A level GUI with every button, panel and star of the driving level's screens, built in code on
// top of the game fixture, with the game's content installed (scenes, templates, the click sound
// and the localization table) and test ad networks.
#include <string>

#include "engine/content/content_library.h"
#include "engine/services/app_lifecycle.h"
#include "engine/services/mobile_services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/shell/ad_manager.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/save_data.h"
#include "game/shell/scene_loader.h"
#include "game/truck/mobile_buttons.h"
#include "../missions/game_fixture.h"

namespace lc::testing {

class LevelGuiFixture : public GameTest {
protected:
    LevelGuiFixture() {
        eng::content().install(world);
        eng::services().reset();
        eng::appLifecycle().reset();
        AdManager::reset();
        ClickSoundPlayer::reset();
        SceneLoader::s.clear();
    }
    ~LevelGuiFixture() override {
        AdManager::reset();
        eng::services().reset();
        eng::appLifecycle().reset();
    }

    // The GUI of the game fixture, completed with the screens' buttons and panels; the driving
    // panel and the driving controls' steering wheel are active, every other panel hidden.
    GuiManager* level() {
        if (level_) return level_;
        GuiManager* g = gui();
        auto panel = [&](const std::string& name, bool on = false) {
            eng::GameObject* p = object(name);
            p->setActive(on);
            return p;
        };
        g->panelCar = panel("panelCar", true);
        g->panelPause = panel("panelPause");
        g->panelStore = panel("panelStore");
        g->panelMap = panel("panelMap");
        eng::Ref<eng::Button>* buttons[] = {&g->btnCamera, &g->btnPause, &g->btnPExit, &g->btnPRestart,
                                            &g->btnPResume, &g->btnMStart, &g->btnStoreContinue, &g->btnMDGarage,
                                            &g->btnMDRestart, &g->btnMDContinue, &g->btnMFGarage, &g->btnMFRestart,
                                            &g->btnMFAds, &g->btnMap, &g->btnMapX, &g->btnLight};
        const char* names[] = {"btnCamera", "btnPause", "btnPExit", "btnPRestart", "btnPResume", "btnMStart",
                               "btnStoreContinue", "btnMDGarage", "btnMDRestart", "btnMDContinue", "btnMFGarage",
                               "btnMFRestart", "btnMFAds", "btnMap", "btnMapX", "btnLight"};
        for (size_t i = 0; i < std::size(names); ++i) *buttons[i] = object(names[i])->addComponent<eng::Button>();
        for (int k = 0; k < 3; ++k) {
            auto* star = object("star" + std::to_string(k), {0, 0, 0}, g->panelMissionDone.get())
                             ->addComponent<eng::Image>();
            star->color = {1, 0.8f, 0.1f, 0.25f};
            g->mdStarsList.emplace_back(star);
        }
        g->missionAStartText = object("missionAStartText", {0, 0, 0}, g->panelMission.get())->addComponent<eng::Text>();
        g->bubbleGo = panel("bubbleGo");
        g->bubbleText = object("bubbleText", {0, 0, 0}, g->bubbleGo.get())->addComponent<eng::Text>();
        eng::GameObject* controls = object("DrivingControls", {0, 0, 0}, g->panelCar.get());
        auto* mobile = controls->addComponent<MobileButtons>();
        mobile->steeringWheel = object("steeringWheel", {0, 0, 0}, controls);
        level_ = g;
        return g;
    }

    // Clicks a button the way a player does (nothing when it is hidden or disabled).
    void click(const eng::Ref<eng::Button>& b) {
        ASSERT_TRUE(b);
        b->click();
    }

    // Sounds played so far (each click or one-shot sound makes one such object).
    size_t oneShots() const {
        size_t n = 0;
        for (eng::GameObject* o : world.roots())
            if (o->name() == "OneShotAudio") ++n;
        return n;
    }

    static float alpha(const eng::Ref<eng::GameObject>& o) {
        const auto* g = o ? o->getComponent<eng::CanvasGroup>() : nullptr;
        return g ? g->alpha : 1;
    }

    static void adsReady(bool on) {
        eng::services().setReady(eng::AdNetwork::Primary, on);
        eng::services().setReady(eng::AdNetwork::Secondary, on);
    }

private:
    GuiManager* level_ = nullptr;
};

}  // namespace lc::testing
