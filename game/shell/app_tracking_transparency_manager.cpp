#include "game/shell/app_tracking_transparency_manager.h"

#include "engine/core/log.h"
#include "engine/input/device.h"
#include "engine/inspector/type_builder.h"

namespace lc {

void AppTrackingTransparencyManager::Init() {
    // There is no tracking in this build to ask about; the request is only noted where the
    // platform would show one.
    if (eng::device().platform == "IPhonePlayer") eng::log::info("tracking permission: not requested (no tracking)");
}

void AppTrackingTransparencyManager::describe(eng::TypeBuilder<AppTrackingTransparencyManager>& t) {
    t.staticMethod("Init", &AppTrackingTransparencyManager::Init);
}

}  // namespace lc
