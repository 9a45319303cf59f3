/*
 * Registers the traffic components by name in the engine's type registry.
 */
#include "game/traffic/traffic_types.h"

#include "engine/inspector/type_builder.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_car_culler.h"
#include "game/traffic/traffic_spawn_point.h"
#include "game/traffic/traffic_spawn_setup.h"

namespace lc {

void registerTrafficTypes() {
    // One lookup stands for all four: if TrafficCar is already registered, the others are skipped
    // too.
    if (eng::TypeRegistry::instance().find("TrafficCar")) return;
    eng::registerType<TrafficCar>("TrafficCar");
    eng::registerType<TrafficSpawnPoint>("TrafficSpawnPoint");
    eng::registerType<TrafficSpawnSetup>("TrafficSpawnSetup");
    eng::registerType<TrafficCarCuller>("TrafficCarCuller");
}

}  // namespace lc
