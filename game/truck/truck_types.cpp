/*
 * Makes the truck components known to the engine under string names and connects the on-screen
 * controls to the truck controllers.
 */
#include "game/truck/truck_types.h"

#include "engine/inspector/type_builder.h"
#include "engine/vehicle/truck_controller.h"
#include "game/truck/autopilot.h"
#include "game/truck/car_cabins.h"
#include "game/truck/car_input.h"
#include "game/truck/car_paint.h"
#include "game/truck/control_settings.h"
#include "game/truck/garage_scene_settings.h"
#include "game/truck/hold_button.h"
#include "game/truck/mobile_buttons.h"
#include "game/truck/player_car.h"
#include "game/truck/speedometer_needle.h"
#include "game/truck/truck_sounds.h"
#include "game/truck/wheel_mirror.h"

namespace lc {

// Each name is a plain string, so renaming a class leaves its registered name as it was until the
// string is changed too. The input source is set once on the class, not per truck; it captures
// nothing and reads CarInput's static values when called, so it holds no pointer that could go
// stale.
void registerTruckTypes() {
    eng::registerType<HoldButton>("HoldButton");
    eng::registerType<MobileButtons>("MobileButtons");
    eng::registerType<CarInput>("CarInput");
    eng::registerType<WheelMirror>("WheelMirror");
    eng::registerType<PlayerCar>("PlayerCar");
    eng::registerType<TruckSounds>("TruckSounds");
    eng::registerType<Autopilot>("Autopilot");
    eng::registerType<GarageSceneSettings>("GarageSceneSettings");
    eng::registerType<CarCabins>("CarCabins");
    eng::registerType<CarPaint>("CarPaint");
    eng::registerType<SpeedometerNeedle>("SpeedometerNeedle");
    eng::registerStaticClass<ControlSettings>("ControlSettings");
    // Every truck drives on the on-screen controls' values.
    eng::TruckController::setInputSource([] { return eng::DriverInput{CarInput::x(), CarInput::y(), CarInput::h()}; });
}

}  // namespace lc
