#pragma once
// A world with the engine's systems and the game's types, a preference store in a scratch
// folder (its own HOME too), and helpers to build small level fixtures in code.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/shell/game_localization.h"
#include "game/game_setup.h"
#include "game/missions/destination_point.h"
#include "game/missions/game_manager.h"
#include "game/missions/mission.h"
#include "game/missions/mission_manager.h"
#include "game/missions/spawn_manager.h"
#include "game/ui/car_ui.h"
#include "game/ui/gui_manager.h"

namespace lc::testing {

// One scratch folder per test program, holding HOME and the store; removed at the end.
class ScratchStore : public ::testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/lc_game_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ / "home");
        setenv("HOME", (dir_ / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        ASSERT_TRUE(eng::prefs().open(dir_ / "data"));
    }
    void TearDown() override {
        eng::prefs().close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

inline ::testing::Environment* const kScratchStore = ::testing::AddGlobalTestEnvironment(new ScratchStore);

class GameTest : public ::testing::Test {
protected:
    GameTest() {
        eng::registerEngineTypes();
        eng::installEngineSystems(world);
        lc::registerGame(world);
        eng::prefs().deleteAll();
        GameManager::cMission = 0;
        // English, already chosen: the first text look-up must not save a language of its own.
        GameLocalization::reset();
        GameLocalization::cgl = 0;
        eng::log::setSink([this](eng::log::Level level, const std::string& line) {
            if (level == eng::log::Level::Error) errors.push_back(line);
        });
    }
    ~GameTest() override {
        eng::log::setSink({});
        world.time().scale = 1;
    }

    // Advances by frames of `step` seconds of real time (0.02 s: one physics step each).
    void run(float seconds, float step = 0.02f) {
        const int frames = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < frames; ++i) world.frame(step);
    }

    // At `pos` in the world, or relative to `parent` when one is given.
    eng::GameObject* object(const std::string& name, const eng::Vec3& pos = {0, 0, 0}, eng::GameObject* parent = nullptr) {
        eng::GameObject* o = world.createObject(name, parent);
        o->transform().setLocalPosition(pos);
        return o;
    }

    GameManager* gameManager() {
        if (!gm_) gm_ = object("GameManager")->addComponent<GameManager>();
        return gm_;
    }

    // A template registered by name; each copy gets a tag telling which entry made it.
    eng::PrefabRef prefab(const std::string& name, const std::string& tag = "Untagged") {
        auto p = std::make_shared<eng::Prefab>(name, [tag](eng::GameObject& root, eng::World&) { root.setTag(tag); });
        world.registerPrefab(p);
        return p;
    }

    // The spawn manager with the three marker templates.
    SpawnManager* spawnManager() {
        if (!spawn_) {
            spawn_ = object("SpawnManager")->addComponent<SpawnManager>();
            spawn_->spawnPrefabs = {prefab("mapTarget"), prefab("ParkingMarker"), prefab("DPMarker")};
        }
        return spawn_;
    }

    // An inactive destination point with its box trigger.
    eng::GameObject* destination(const std::string& name, const eng::Vec3& pos) {
        eng::GameObject* o = object(name, pos);
        o->addComponent<eng::BoxCollider>()->setTrigger(true);
        o->addComponent<DestinationPoint>();
        o->setActive(false);
        return o;
    }

    Mission* mission(const std::string& name, const eng::Vec3& pos = {0, 0, 0}) {
        return object(name, pos)->addComponent<Mission>();
    }

    // The truck HUD (a holder with the CarUI below it and its four texts and three panels)
    // and the level GUI that writes to it.
    GuiManager* gui() {
        if (gui_) return gui_;
        eng::GameObject* holder = object("CarUIHolder");
        eng::GameObject* hudObject = object("CarUI", {0, 0, 0}, holder);
        hud_ = hudObject->addComponent<CarUI>();
        auto text = [&](const std::string& n, eng::GameObject* parent) {
            return object(n, {0, 0, 0}, parent)->addComponent<eng::Text>();
        };
        hud_->textSpeed = text("textSpeed", hudObject);
        hud_->panelTime = object("panelTime", {0, 0, 0}, hudObject);
        hud_->textTime = text("textTime", hud_->panelTime.get());
        hud_->panelCargo = object("panelCargo", {0, 0, 0}, hudObject);
        hud_->textCargo = text("textCargo", hud_->panelCargo.get());
        hud_->panelHealth = object("panelHealth", {0, 0, 0}, hudObject);
        hud_->textHealth = text("textHealth", hud_->panelHealth.get());
        eng::GameObject* g = object("GuiManager");
        gui_ = g->addComponent<GuiManager>();
        gui_->panelBg = object("panelBg");
        gui_->panelMission = object("panelMission");
        gui_->panelMissionDone = object("panelMissionDone");
        gui_->panelMissionF = object("panelMissionF");
        for (auto* p : {gui_->panelBg.get(), gui_->panelMission.get(), gui_->panelMissionDone.get(),
                        gui_->panelMissionF.get()})
            p->setActive(false);
        gui_->labelLevel = text("labelLevel", g);
        gui_->labelPlayerMoney = text("labelPlayerMoney", g);
        return gui_;
    }
    CarUI* hud() {
        gui();
        return hud_;
    }
    std::string hudText(const eng::Ref<eng::Text>& t) const { return t ? t->text : "<none>"; }

    // Every saved key and value.
    std::vector<std::pair<std::string, int32_t>> saved() const { return eng::prefs().all(); }

    eng::World world;
    std::vector<std::string> errors;

private:
    GameManager* gm_ = nullptr;
    SpawnManager* spawn_ = nullptr;
    GuiManager* gui_ = nullptr;
    CarUI* hud_ = nullptr;
};

}  // namespace lc::testing
