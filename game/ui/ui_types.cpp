#include "game/game_setup.h"

namespace lc {

void registerUiTypes() {}

}  // namespace lc
