/*
 * Runs the player's truck and tells the rest of the game about it through the signals in the scene
 * context. Creation stores the vehicle controller there and hooks up its collision listener; the
 * start begins a repeating speed report, and every frame the lights are worked out from speed and
 * input. Collisions come back through SetCarDamage, which passes them on as shakes and, while
 * cargoDamage is set, as hits on the load. ShowCargo and HideCargo switch that flag, so they
 * decide whether a collision costs cargo.
 */
#include "game/truck/player_car.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/truck_controller.h"
#include "game/base/level_settings.h"
#include "game/base/scene_context.h"
#include "game/truck/car_input.h"

namespace lc {

namespace {

// Truncates toward zero; values beyond the 32-bit range saturate instead of being undefined.
int32_t truncToInt(float v) {
    // NaN and both infinities give 0; only finite values reach the saturating tests below.
    if (!std::isfinite(v)) return 0;
    // The float constant is 2^31, one more than the largest int32_t, so the test must be >= to
    // keep that value out of the cast.
    if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

// "SetSpeed" and "EndDamageCooldown" are also the strings passed to invokeRepeating and invoke
// below; keep them the same when renaming.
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
    if (!eng::World::hasCurrent()) return nullptr;
    SceneContext& ctx = SceneContext::current();
    if (!ctx.truck) ctx.truck = eng::World::current().findComponent<PlayerCar>();
    return ctx.truck.get();
}

// The object has a slot of its own, filled from playerCar() on first use, so later calls need no
// search.
eng::GameObject* PlayerCar::playerCarGo() {
    if (!eng::World::hasCurrent()) return nullptr;
    SceneContext& ctx = SceneContext::current();
    if (!ctx.truckObject) {
        PlayerCar* car = playerCar();
        ctx.truckObject = car ? &car->gameObject() : nullptr;
    }
    return ctx.truckObject.get();
}

eng::TruckController* PlayerCar::vehicleController() {
    return eng::World::hasCurrent() ? SceneContext::current().truckController.get() : nullptr;
}

// The controller and the body are stored before `created` is emitted, so its listeners can already
// use both. A missing one is logged and the truck carries on without it, which is why the other
// methods test for null.
void PlayerCar::onCreate() {
    SceneContext& ctx = SceneContext::current();
    ctx.truckController = getComponent<eng::TruckController>();
    rigid = getComponent<eng::RigidBody>();
    if (!ctx.truckController) eng::log::error("PlayerCar '", gameObject().path(), "': no TruckController on the truck");
    if (!rigid) eng::log::error("PlayerCar '", gameObject().path(), "': no RigidBody on the truck");
    // The listener captures nothing and looks the truck up at each collision, so it holds no
    // pointer that could outlive this component.
    if (eng::TruckController* vc = ctx.truckController.get())
        vc->setCollisionListener([](float relativeSpeed) {
            if (PlayerCar* car = PlayerCar::playerCar()) car->SetCarDamage(relativeSpeed);
        });
    ctx.truckSignals.created.emit(this);  // the cameras take their anchors on it
}

void PlayerCar::onStart() {
    SceneContext::current().truckSignals.ready.emit(this);  // the HUD follows it
    // Reports once at the start; otherwise the first report would come only after 0.15 s.
    SetSpeed();
    invokeRepeating("SetSpeed", 0.15f, 0.15f);
}

void PlayerCar::onFrame() { Lights(); }

// Loads the cargo of the current mission: places a copy of its prefab under the truck, lists the
// copy's direct children as the cargo items and announces their number. The two early returns come
// before the body is frozen, so they cannot leave it frozen.
void PlayerCar::ShowCargo() {
    LevelSettings* gm = LevelSettings::current();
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
    // Wraps the mission number into 0..n-1. With five loads, 7 gives 2; -1 gives a remainder of
    // -1, then 4 after adding n. The last % brings sums of n or more back into range.
    const int index = ((LevelSettings::cMission % n) + n) % n;
    const eng::PrefabRef& load = loads[static_cast<size_t>(index)];
    eng::GameObject* copy = nullptr;
    // An empty entry does not return here, because the body is frozen by now and has to be
    // released below.
    if (!load) {
        eng::log::error("PlayerCar.ShowCargo: cargoPrefabList entry ", index, " is empty; no cargo loaded");
    } else {
        const eng::Transform* at = cargoSpawnPoint ? cargoSpawnPoint.get() : &transform();
        if (!cargoSpawnPoint) eng::log::error("PlayerCar.ShowCargo: no cargoSpawnPoint; loading at the truck's origin");
        copy = world().instantiate(*load, at->position(), at->rotation(), &gameObject());
        // Multiplies the prefab's own scale instead of replacing it: a prefab scaled 2 with
        // cargoScale 0.5 ends at 1.
        copy->transform().setLocalScale(copy->transform().localScale() * cargoScale);
    }
    if (rigid) rigid->releaseAll();
    if (copy)
        for (eng::GameObject* item : copy->children()) cargoList.emplace_back(item);
    SceneContext::current().truckSignals.loaded.emit(static_cast<int32_t>(cargoList.size()));
    if (bagageModel) bagageModel->setActive(false);
    cargoDamage = true;
}

// Only deactivates the items; they stay in cargoList until the next ShowCargo clears it.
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
    // Prefers the controller's body and falls back to the one taken at creation. It is picked
    // once, before the wait begins.
    eng::Ref<eng::RigidBody> body = vc ? vc->rigidBody() : rigid.get();
    float t = 0;
    while (t < 1) {
        // Set again each frame, since a single reset would let engine or gravity move the truck
        // during the rest of the second.
        if (body) body->setVelocity({0, 0, 0});
        t += world().time().realDelta;
        co_await eng::nextFrame();
    }
}

void PlayerCar::ToBase() {
    // The running mission fails and the screens show the background behind the failure panel.
    SceneContext::current().truckSignals.gaveUp.emit();
    // Stops the truck registered for the scene, which need not be the instance this was called on.
    if (PlayerCar* car = playerCar()) car->StopCar();
}

// Raises the current values, so repeated calls compound: with 0.25, a maximum speed of 80 becomes
// 100 and then 125.
void PlayerCar::AddSpeed(float a) {
    eng::TruckController* vc = vehicleController();
    if (!vc) {
        eng::log::error("PlayerCar.AddSpeed: no vehicle controller");
        return;
    }
    vc->setMaxSpeed(vc->maxSpeed() + vc->maxSpeed() * a);
    vc->setEngineTorque(vc->engineTorque() + vc->engineTorque() * a);
}

// Accepts one hit and ignores others for 0.25 s, so a scrape that reports many contacts counts
// once. The view shakes with or without a load, but `hit` goes out only while cargoDamage is set,
// with the speed cut to a whole number (7.9 gives 7).
void PlayerCar::SetCarDamage(float a) {
    if (getDamage) return;
    SceneContext& ctx = SceneContext::current();
    ctx.truckSignals.shook.emit(a);
    if (cargoDamage) ctx.truckSignals.hit.emit(truncToInt(a));
    getDamage = true;
    invoke("EndDamageCooldown", 0.25f);
}

void PlayerCar::EndDamageCooldown() { getDamage = false; }

// Emits the shake directly instead of calling SetCarDamage, so the hit cool-down cannot swallow it
// and no cargo damage is reported.
void PlayerCar::Explode() {
    constexpr float kBlastShake = 30;  // m/s of hit the blast shakes the view like
    if (eng::GameObject* blast = explosionEffect.get()) {
        blast->setActive(false);  // from the start again
        blast->setActive(true);
    }
    SceneContext::current().truckSignals.shook.emit(kBlastShake);
}

// A toggle: the flag flips even when no frontLights object is set.
void PlayerCar::ShowLights() {
    showLights = !showLights;
    if (frontLights) frontLights->setActive(showLights);
}

void PlayerCar::SetSpeed() {
    eng::TruckController* vc = vehicleController();
    if (!vc) return;  // nothing to report
    // A controller speed of 33.5 is sent as 50 (50.25 truncated). Reversing sends a negative
    // number.
    SceneContext::current().truckSignals.speedChanged.emit(truncToInt(vc->speed() * kShownSpeedFactor));
}

void PlayerCar::Lights() {
    eng::TruckController* vc = vehicleController();
    const float speed = vc ? vc->speed() : 0.0f;
    SetBackLights(speed < 0);
    // Negative input counts as braking only while rolling forward; at a standstill or in reverse
    // it does not light the stop lights. A positive h() lights them at any speed.
    SetStopLights((speed > 0 && CarInput::y() < 0) || CarInput::h() > 0);
}

void PlayerCar::SetBackLights(bool a) {
    // Lights() calls this every frame, so the object is touched only when the state changes. The
    // flag must therefore match the object's real state; SetStopLights works the same way.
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
