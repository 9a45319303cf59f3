#pragma once
// A world with the engine and the game registered, the process's content, a saved store in a
// scratch folder, and helpers to build small driving fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/input/device.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/vehicle/truck_controller.h"
#include "game/game_setup.h"
#include "game/missions/game_manager.h"
#include "game/missions/mission.h"
#include "game/truck/car_input.h"
#include "game/truck/player_car.h"

namespace lc::testing {

// The saved store lives in a scratch folder with its own HOME for the whole program.
class ScratchHome : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("lc_truck_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_ / "home");
        setenv("HOME", (dir_ / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "home").c_str(), 1);
        eng::prefs().open(dir_ / "data");
    }
    void TearDown() override {
        eng::prefs().close();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

class TruckTest : public ::testing::Test {
protected:
    TruckTest() {
        eng::registerEngineTypes();
        eng::installEngineSystems(world);
        lc::registerGame(world);
        eng::content().install(world);
        eng::prefs().deleteAll();
        eng::device().reset();
        GameManager::cMission = 0;
        eng::log::setSink([this](eng::log::Level level, const std::string& line) {
            if (level == eng::log::Level::Error) errors.push_back(line);
            if (level >= eng::log::Level::Warn) warnings.push_back(line);
        });
    }
    ~TruckTest() override { eng::log::setSink({}); }

    // Frames of `step` seconds of real time until `seconds` have passed.
    void run(float seconds, float step = 0.02f) {
        const int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) world.frame(step);
    }

    eng::GameObject* staticBox(const std::string& name, const eng::Vec3& pos, const eng::Vec3& size) {
        eng::GameObject* o = world.createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<eng::BoxCollider>()->setSize(size);
        return o;
    }
    // A flat static ground, top at y = 0.
    eng::GameObject* ground(float size = 400) { return staticBox("Ground", {0, -0.5f, 0}, {size, 1, size}); }

    // A level-settings holder whose level start stays off (the component is disabled, so only
    // its creation step runs and publishes it).
    GameManager* levelSettings(std::vector<std::string> loads = {"CargoLoad0", "CargoLoad1", "CargoLoad2"}) {
        eng::GameObject* o = world.createObject("GameManager");
        auto* gm = o->addComponent<GameManager>();
        gm->setEnabled(false);
        for (const auto& name : loads) gm->cargoPrefabList.push_back(world.prefab(name));
        return gm;
    }

    // A running mission of a kind with cargo health (a hit of h takes h points).
    Mission* runningMission(MissionType kind = MissionType::Damage) {
        eng::GameObject* o = world.createObject("Mission 0");
        auto* m = o->addComponent<Mission>();
        m->missionType = kind;
        m->startCargoHealth = m->cargoHealth = 100;
        m->doneMission = false;
        Mission::setCMission(m);
        return m;
    }

    // A truck of the game's templates, placed on the ground.
    eng::GameObject* truck(int index, const eng::Vec3& at = {0, 1, 0}) {
        eng::PrefabRef p = world.prefab("Truck" + std::to_string(index));
        EXPECT_TRUE(p) << "no template Truck" << index;
        if (!p) return nullptr;
        return world.instantiate(*p, at, eng::Quat(1, 0, 0, 0));
    }

    eng::World world;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

}  // namespace lc::testing
