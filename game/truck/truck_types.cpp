#include "game/game_setup.h"

namespace lc {

void registerTruckTypes() {}

}  // namespace lc
