#include "game/game_setup.h"

namespace lc {

void registerShellTypes() {}

}  // namespace lc
