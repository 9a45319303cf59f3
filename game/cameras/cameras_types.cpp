/*
 * Makes the three camera components known to the engine's type registry, each under a string equal
 * to its class name.
 */
#include "game/cameras/cameras_types.h"

#include "engine/inspector/type_builder.h"
#include "game/cameras/camera_switcher.h"
#include "game/cameras/car_camera.h"
#include "game/cameras/orbit_camera.h"

namespace lc {

void registerCameraTypes() {
    eng::registerType<CameraSwitcher>("CameraSwitcher");
    eng::registerType<CarCamera>("CarCamera");
    eng::registerType<OrbitCamera>("OrbitCamera");
}

}  // namespace lc
