/*
 * Turns its object towards the main camera each frame, while an endless tween created at start
 * moves the first child up and down. The two motions act on different transforms, so neither
 * overwrites the other.
 */
#include "game/ui/billboard.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"

namespace lc {

void Billboard::onStart() {
    goTransform = &transform();
    if (eng::Camera* cam = eng::Camera::main()) cameraTransform = &cam->transform();
    if (transform().childCount() == 0) {
        eng::log::error("Billboard ", gameObject().path(), ": no child to bob");
        return;
    }
    eng::Transform* child = transform().child(0);
    // The tween's callback keeps this Ref and checks it on every update, since the child may be
    // gone by then.
    eng::Ref<eng::Transform> bob = child;
    eng::tween::value(&child->gameObject(), -kBobHeight, kBobHeight, kBobLegTime)
        .ease(eng::Ease::InOutSine)
        .pingPong()
        .onUpdate([bob](float y) {
            if (eng::Transform* c = bob.get()) {
                eng::Vec3 p = c->localPosition();
                // Only the height is replaced; the child's x and z stay as they are.
                p.y = y;
                c->setLocalPosition(p);
            }
        });
}

void Billboard::onFrame() {
    // The first main camera is kept; only a marker that found none (or lost it) looks again.
    if (!cameraTransform)
        if (eng::Camera* cam = eng::Camera::main()) cameraTransform = &cam->transform();
    eng::Transform* cam = cameraTransform.get();
    if (!cam) return;
    const eng::Vec3 to = cam->position() - transform().position();
    // A camera at the marker's own position gives no direction to look in, so the last rotation is
    // kept.
    if (eng::math::length(to) < 1e-6f) return;
    transform().setRotation(eng::math::yawOnly(eng::math::lookRotation(to)));
}

void Billboard::describe(eng::TypeBuilder<Billboard>& t) {
    t.field("goTransform", &Billboard::goTransform);
    t.field("cameraTransform", &Billboard::cameraTransform);
}

}  // namespace lc
