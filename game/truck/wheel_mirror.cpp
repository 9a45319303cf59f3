#include "game/truck/wheel_mirror.h"

#include "engine/inspector/type_builder.h"

namespace lc {

void WheelMirror::describe(eng::TypeBuilder<WheelMirror>& t) {
    t.field("wheelTransform", &WheelMirror::wheelTransform);
    t.field("goTransform", &WheelMirror::goTransform);
}

void WheelMirror::onStart() { goTransform = &transform(); }

void WheelMirror::onFrame() {
    eng::Transform* wheel = wheelTransform.get();
    eng::Transform* own = goTransform.get();
    if (!wheel || !own) return;  // nothing to copy (an unset wheel is left to the scene)
    own->setRotation(wheel->rotation());
}

}  // namespace lc
