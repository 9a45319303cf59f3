#include "game/game_setup.h"

namespace lc {

void registerMissionTypes() {}

}  // namespace lc
