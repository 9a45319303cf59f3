/*
 * Turns the object by a random angle once at start, then each frame by speed times the game time
 * step, so the rate does not depend on the frame rate.
 */
#include "game/ui/rotateobject.h"

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"

namespace lc {

void Rotateobject::onStart() { transform().rotate(eng::math::kUp, world().random().range(0.0f, 360.0f), true); }

void Rotateobject::onFrame() {
    if (speed != 0) transform().rotate(eng::math::kUp, speed * world().time().gameDelta, true);
}

void Rotateobject::describe(eng::TypeBuilder<Rotateobject>& t) { t.field("speed", &Rotateobject::speed); }

}  // namespace lc
