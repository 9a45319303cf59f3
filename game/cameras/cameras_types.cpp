#include "game/game_setup.h"

namespace lc {

void registerCameraTypes() {}

}  // namespace lc
