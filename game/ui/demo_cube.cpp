/*
 * Sets the height straight from the game clock, so the bob cannot drift, and adds a small turn
 * each frame.
 */
#include "game/ui/demo_cube.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"

namespace lc {

void DemoCube::onFrame() {
    const eng::Time& time = world().time();
    transform().setPosition({0, kHeight * static_cast<float>(std::sin(time.game)), 0});
    // At 60 frames a second this is 90 / 60 = 1.5 degrees.
    const float d = kTumble * time.gameDelta;
    transform().rotate(eng::math::kRight, d, true);
    transform().rotate(eng::math::kUp, d, true);
    transform().rotate(eng::math::kForward, d, true);
}

void DemoCube::describe(eng::TypeBuilder<DemoCube>&) {}

}  // namespace lc
