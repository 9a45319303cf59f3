#include "game/truck/player_car.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween.h"
#include "engine/vehicle/truck_controller.h"
#include "game/cameras/camera_switcher.h"
#include "game/cameras/car_camera.h"
#include "game/missions/game_manager.h"
#include "game/missions/mission.h"
#include "game/truck/car_input.h"
#include "game/ui/car_ui.h"
#include "game/ui/gui_manager.h"
#include "game/ui/ui_panels.h"

namespace lc {

eng::Ref<PlayerCar> PlayerCar::slot_;
eng::Ref<eng::GameObject> PlayerCar::goSlot_;
eng::Ref<eng::TruckController> PlayerCar::controllerSlot_;

namespace {

// Truncates toward zero; values beyond the 32-bit range saturate instead of being undefined.
int32_t truncToInt(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

void PlayerCar::describe(eng::TypeBuilder<PlayerCar>& t) {
    t.staticProperty("playerCar", [] { return PlayerCar::playerCar(); });
    t.staticProperty("playerCarGo", [] { return PlayerCar::playerCarGo(); });
    t.staticProperty("vehicleController", [] { return PlayerCar::vehicleController(); });
    t.field("cargoList", &PlayerCar::cargoList);
    t.field("cargoSpawnPoint", &PlayerCar::cargoSpawnPoint);
    t.field("cargoCP", &PlayerCar::cargoCP);
    t.field("cargoScale", &PlayerCar::cargoScale);
    t.field("rulCamPosition", &PlayerCar::rulCamPosition);
    t.field("bumperCamera", &PlayerCar::bumperCamera);
    t.field("rigid", &PlayerCar::rigid);
    t.field("cargoDamage", &PlayerCar::cargoDamage);
    t.field("manModel", &PlayerCar::manModel);
    t.field("bagageModel", &PlayerCar::bagageModel);
    t.field("carUiTransform", &PlayerCar::carUiTransform);
    t.field("getDamage", &PlayerCar::getDamage);
    t.field("frontLights", &PlayerCar::frontLights);
    t.field("backLights", &PlayerCar::backLights);
    t.field("stopLights", &PlayerCar::stopLights);
    t.field("explosionEffect", &PlayerCar::explosionEffect);
    t.field("showLights", &PlayerCar::showLights);
    t.field("setStopLights", &PlayerCar::setStopLights);
    t.field("setBackLights", &PlayerCar::setBackLights);
    t.method("ShowCargo", &PlayerCar::ShowCargo);
    t.method("HideCargo", &PlayerCar::HideCargo);
    t.method("StopCar", &PlayerCar::StopCar);
    t.method("StopPlayer", &PlayerCar::StopPlayer);
    t.method("ToBase", &PlayerCar::ToBase);
    t.method("AddSpeed", &PlayerCar::AddSpeed);
    t.method("SetCarDamage", &PlayerCar::SetCarDamage);
    t.method("ShowLights", &PlayerCar::ShowLights);
    t.method("Explode", &PlayerCar::Explode);
    t.method("SetSpeed", &PlayerCar::SetSpeed);
    t.method("Lights", &PlayerCar::Lights);
    t.method("SetBackLights", &PlayerCar::SetBackLights);
    t.method("SetStopLights", &PlayerCar::SetStopLights);
    t.method("EndDamageCooldown", &PlayerCar::EndDamageCooldown);
}

PlayerCar* PlayerCar::playerCar() {
    if (!slot_ && eng::World::hasCurrent()) slot_ = eng::World::current().findComponent<PlayerCar>();
    return slot_.get();
}

eng::GameObject* PlayerCar::playerCarGo() {
    if (!goSlot_) {
        PlayerCar* car = playerCar();
        goSlot_ = car ? &car->gameObject() : nullptr;
    }
    return goSlot_.get();
}

eng::TruckController* PlayerCar::vehicleController() { return controllerSlot_.get(); }

void PlayerCar::onCreate() {
    controllerSlot_ = getComponent<eng::TruckController>();
    rigid = getComponent<eng::RigidBody>();
    if (!controllerSlot_) eng::log::error("PlayerCar '", gameObject().path(), "': no TruckController on the truck");
    if (!rigid) eng::log::error("PlayerCar '", gameObject().path(), "': no RigidBody on the truck");
    if (eng::TruckController* vc = controllerSlot_.get())
        vc->setCollisionListener([](float relativeSpeed) {
            if (PlayerCar* car = PlayerCar::playerCar()) car->SetCarDamage(relativeSpeed);
        });
    if (CameraSwitcher* cameras = world().findComponent<CameraSwitcher>()) {
        cameras->rulCameraTransform = rulCamPosition;
        cameras->bumperCameraTransform = bumperCamera;
    }
}

void PlayerCar::onStart() {
    if (CarUI* hud = CarUI::carUI())
        hud->SetTarget(carUiTransform.get());
    SetSpeed();
    invokeRepeating("SetSpeed", 0.15f, 0.15f);
}

void PlayerCar::onFrame() { Lights(); }

void PlayerCar::ShowCargo() {
    GameManager* gm = GameManager::myGameManager();
    if (!gm) {
        eng::log::error("PlayerCar.ShowCargo: no GameManager in the scene; no cargo loaded");
        return;
    }
    cargoList.clear();
    const std::vector<eng::PrefabRef>& loads = gm->cargoPrefabList;
    if (loads.empty()) {
        eng::log::error("PlayerCar.ShowCargo: GameManager.cargoPrefabList is empty; no cargo loaded");
        return;
    }
    if (rigid) rigid->freezeAll();
    // A negative level number still picks an entry of the list.
    const int n = static_cast<int>(loads.size());
    const int index = ((GameManager::cMission % n) + n) % n;
    const eng::PrefabRef& load = loads[static_cast<size_t>(index)];
    eng::GameObject* copy = nullptr;
    if (!load) {
        eng::log::error("PlayerCar.ShowCargo: cargoPrefabList entry ", index, " is empty; no cargo loaded");
    } else {
        const eng::Transform* at = cargoSpawnPoint ? cargoSpawnPoint.get() : &transform();
        if (!cargoSpawnPoint) eng::log::error("PlayerCar.ShowCargo: no cargoSpawnPoint; loading at the truck's origin");
        copy = world().instantiate(*load, at->position(), at->rotation(), &gameObject());
        copy->transform().setLocalScale(copy->transform().localScale() * cargoScale);
    }
    if (rigid) rigid->releaseAll();
    if (copy)
        for (eng::GameObject* item : copy->children()) cargoList.emplace_back(item);
    if (Mission* mission = Mission::cMission()) {
        mission->startCargoItemCount = static_cast<int32_t>(cargoList.size());
        mission->cargoItemCount = static_cast<int32_t>(cargoList.size());
    }
    if (bagageModel) bagageModel->setActive(false);
    cargoDamage = true;
}

void PlayerCar::HideCargo() {
    if (rigid) rigid->freezeAll();
    for (auto& item : cargoList)
        if (item) item->setActive(false);
    if (rigid) rigid->releaseAll();
    if (bagageModel) bagageModel->setActive(true);
    cargoDamage = false;
}

void PlayerCar::StopCar() {
    if (!gameObject().activeInHierarchy()) return;  // an inactive truck cannot run routines
    startRoutine(StopPlayer());
}

// Holds the truck still for one second of real time: the result panels pause the game.
eng::Routine PlayerCar::StopPlayer() {
    eng::TruckController* vc = vehicleController();
    eng::Ref<eng::RigidBody> body = vc ? vc->rigidBody() : rigid.get();
    float t = 0;
    while (t < 1) {
        if (body) body->setVelocity({0, 0, 0});
        t += world().time().realDelta;
        co_await eng::nextFrame();
    }
}

void PlayerCar::ToBase() {
    if (Mission* mission = Mission::cMission()) {
        mission->FMission();
        if (GuiManager* gui = GuiManager::myGuiManager()) {
            if (eng::GameObject* bg = gui->panelBg.get()) {
                eng::tween::cancel(bg);
                UiPanels::ShowPanel(bg);
            }
        }
    }
    if (PlayerCar* car = playerCar()) car->StopCar();
}

void PlayerCar::AddSpeed(float a) {
    eng::TruckController* vc = vehicleController();
    if (!vc) {
        eng::log::error("PlayerCar.AddSpeed: no vehicle controller");
        return;
    }
    vc->setMaxSpeed(vc->maxSpeed() + vc->maxSpeed() * a);
    vc->setEngineTorque(vc->engineTorque() + vc->engineTorque() * a);
}

void PlayerCar::SetCarDamage(float a) {
    if (getDamage) return;
    if (CarCamera* chase = world().findComponent<CarCamera>()) chase->Shake(a);
    if (cargoDamage)
        if (Mission* mission = Mission::cMission()) mission->SetCargoDamage(truncToInt(a));
    getDamage = true;
    invoke("EndDamageCooldown", 0.25f);
}

void PlayerCar::EndDamageCooldown() { getDamage = false; }

void PlayerCar::Explode() {
    constexpr float kBlastShake = 30;  // m/s of hit the blast shakes the view like
    if (eng::GameObject* blast = explosionEffect.get()) {
        blast->setActive(false);  // from the start again
        blast->setActive(true);
    }
    if (CarCamera* chase = world().findComponent<CarCamera>()) chase->Shake(kBlastShake);
}

void PlayerCar::ShowLights() {
    showLights = !showLights;
    if (frontLights) frontLights->setActive(showLights);
}

void PlayerCar::SetSpeed() {
    eng::TruckController* vc = vehicleController();
    GuiManager* gui = GuiManager::myGuiManager();
    if (!vc || !gui) return;  // nothing to report to, or nothing to report
    gui->SetSpeed(truncToInt(vc->speed() * 1.5f));
}

void PlayerCar::Lights() {
    eng::TruckController* vc = vehicleController();
    const float speed = vc ? vc->speed() : 0.0f;
    SetBackLights(speed < 0);
    SetStopLights((speed > 0 && CarInput::y < 0) || CarInput::h > 0);
}

void PlayerCar::SetBackLights(bool a) {
    if (a == setBackLights) return;
    if (backLights) backLights->setActive(a);
    setBackLights = a;
}

void PlayerCar::SetStopLights(bool a) {
    if (a == setStopLights) return;
    if (stopLights) stopLights->setActive(a);
    setStopLights = a;
}

}  // namespace lc
