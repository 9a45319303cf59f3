#include "game/shell/game_localization.h"

#include "engine/inspector/type_builder.h"

namespace lc {

int32_t GameLocalization::cgl = 0;

std::string GameLocalization::GetCL(int32_t) { return ""; }

void GameLocalization::describe(eng::TypeBuilder<GameLocalization>& t) {
    t.staticField("cgl", &GameLocalization::cgl);
    t.staticMethod("GetCL", &GameLocalization::GetCL);
}

}  // namespace lc
