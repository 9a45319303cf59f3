/*
 * Starts up to three independent tweens when a UI element is first activated. Each enabled effect
 * takes the element's present value as one end and the configured value as the other, then hands
 * them to the tween library with the chosen easing. The startAnim flag, checked and set in
 * onActivate, keeps later activations from starting them again.
 */
#include "game/ui/anim.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/inspector/type_builder.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace lc {

void Anim::onActivate() {
    // Without this check a second activation would take a half-animated value as the element's own
    // and start a second tween on top.
    if (startAnim) return;
    if (scale) startScale();
    if (move) startMove();
    if (color) startColor();
    // Set even when a slide or colour change gave up with an error, so that is not retried on the
    // next activation.
    startAnim = true;
}

void Anim::startScale() {
    eng::GameObject* o = &gameObject();
    const eng::Vec3 s = transform().localScale();
    // All three axes are multiplied: a scale of (2, 2, 1) with scaleTo 1.5 ends at (3, 3, 1.5).
    const eng::Vec3 e = s * scaleTo;
    const eng::Ease ease = eng::easeFromInt(scaleEaseType);
    if (scaleLoop) eng::tween::scale(o, s, e, scaleTime).ease(ease).pingPong().realTime();
    else eng::tween::scale(o, s, e, scaleTime).ease(ease).delay(kOnceDelay).realTime();
}

void Anim::startMove() {
    auto* rect = gameObject().getComponent<eng::RectTransform>();
    if (!rect) {
        eng::log::error("Anim on '", gameObject().name(), "': a slide needs a RectTransform");
        return;
    }
    const eng::Vec2 own = rect->anchoredPosition;
    const eng::Vec2 other(moveVector3.x, moveVector3.y);
    // With its own place at (0, 0) and moveVector3 at (300, 0), moveFrom slides from 300 to 0,
    // otherwise from 0 to 300. The depth is not used.
    const eng::Vec2 start = moveFrom ? other : own;
    const eng::Vec2 end = moveFrom ? own : other;
    // The played-once tween below is given only its end and waits first, so the element must
    // already stand at the start.
    rect->anchoredPosition = start;
    const eng::Ease ease = eng::easeFromInt(moveEaseType);
    if (moveLoop) eng::tween::anchoredPosition(rect, start, end, moveTime).ease(ease).pingPong().realTime();
    else eng::tween::anchoredPosition(rect, end, moveTime).ease(ease).delay(kOnceDelay).realTime();
}

void Anim::startColor() {
    auto* image = gameObject().getComponent<eng::Image>();
    if (!image) {
        eng::log::error("Anim on '", gameObject().name(), "': a colour change needs an Image");
        return;
    }
    const eng::Color own = image->color;
    const eng::Color start = colorFrom ? colorSet : own;
    const eng::Color end = colorFrom ? own : colorSet;
    // Applied at once for the same reason as the slide's start position.
    image->color = start;
    const eng::Ease ease = eng::easeFromInt(colorEaseType);
    if (colorLoop) eng::tween::color(image, start, end, colorTime).ease(ease).pingPong().realTime();
    else eng::tween::color(image, end, colorTime).ease(ease).delay(kOnceDelay).realTime();
}

void Anim::describe(eng::TypeBuilder<Anim>& t) {
    t.field("scale", &Anim::scale);
    t.field("scaleLoop", &Anim::scaleLoop);
    t.field("scaleTo", &Anim::scaleTo);
    t.field("scaleTime", &Anim::scaleTime);
    t.field("scaleEaseType", &Anim::scaleEaseType);
    t.field("move", &Anim::move);
    t.field("moveLoop", &Anim::moveLoop);
    t.field("moveFrom", &Anim::moveFrom);
    t.field("moveVector3", &Anim::moveVector3);
    t.field("moveTime", &Anim::moveTime);
    t.field("moveEaseType", &Anim::moveEaseType);
    t.field("color", &Anim::color);
    t.field("colorLoop", &Anim::colorLoop);
    t.field("colorFrom", &Anim::colorFrom);
    t.field("colorSet", &Anim::colorSet);
    t.field("colorTime", &Anim::colorTime);
    t.field("colorEaseType", &Anim::colorEaseType);
    t.field("startAnim", &Anim::startAnim);
}

}  // namespace lc
