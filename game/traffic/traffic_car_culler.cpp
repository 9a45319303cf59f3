/*
 * Runs one chain of timed checks per appearance of the car. begin refreshes the distances and
 * references and schedules CheckAI, which schedules itself again while the car is near enough.
 * Once the car is too far, CheckAI hands it back, frees its spawn point and lets the chain end;
 * the next activation starts a new one.
 */
#include "game/traffic/traffic_car_culler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/camera.h"
#include "game/missions/game_manager.h"
#include "game/missions/spawn_manager.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_spawn_point.h"

namespace lc {

int TrafficCarCuller::despawnCount = 0;

void TrafficCarCuller::describe(eng::TypeBuilder<TrafficCarCuller>& t) {
    t.staticField("despawnCount", &TrafficCarCuller::despawnCount);
    t.field("carAI", &TrafficCarCuller::carAI);
    t.field("carAISpawnDistance", &TrafficCarCuller::carAISpawnDistance);
    t.field("carAIDespawnDistance", &TrafficCarCuller::carAIDespawnDistance);
    t.field("myTransform", &TrafficCarCuller::myTransform);
    t.field("playerTransform", &TrafficCarCuller::playerTransform);
    t.field("init", &TrafficCarCuller::init);
    t.method("CheckAI", &TrafficCarCuller::CheckAI);
}

void TrafficCarCuller::onStart() { begin(); }

void TrafficCarCuller::onActivate() {
    // Before onStart has run, init is false and the first begin is left to onStart; later
    // activations restart the chain here.
    if (init) begin();
}

void TrafficCarCuller::begin() {
    init = true;
    if (const GameManager* gm = GameManager::myGameManager()) {
        carAISpawnDistance = gm->spawnDistance;
        carAIDespawnDistance = gm->despawnDistance;
    }
    myTransform = &transform();
    if (eng::Camera* cam = eng::Camera::main()) playerTransform = &cam->transform();
    eng::Transform* parent = transform().parent();
    carAI = parent ? &parent->gameObject() : nullptr;
    // One chain per appearance: a car deactivated without its culler's despawn would
    // otherwise come back with two chains and be handed back twice.
    cancelInvoke("CheckAI");
    invoke("CheckAI", kPeriod);
}

void TrafficCarCuller::CheckAI() {
    eng::Transform* cam = playerTransform.get();
    eng::GameObject* car = carAI.get();
    // With no camera or no car there is nothing to measure, so the check just waits for its next
    // turn.
    if (cam && car && eng::math::distance(cam->position(), transform().position()) > carAIDespawnDistance) {
        TrafficSpawnPoint* owner = nullptr;
        // Read before the car is handed back, so that the owner does not depend on the car's state
        // afterwards.
        if (auto* ai = car->getComponent<TrafficCar>()) owner = ai->carSpawnerScript.get();
        SpawnManager::Despawn(car);
        ++despawnCount;
        if (owner) {
            // Cleared before CheckAI, which may spawn at once and store a new car here; the other
            // order would wipe that one out.
            owner->spawnedCar = nullptr;
            owner->CheckAI();
        }
        return;
    }
    invoke("CheckAI", kPeriod);
}

}  // namespace lc
