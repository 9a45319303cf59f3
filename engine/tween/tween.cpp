/*
 * Builds tween records for the current World and hands them to its TweenSystem. The calls that
 * animate something come down to componentTween or objectTween, which check the system first and
 * the pointer second, then share begin() to fill the record. Values of different types travel
 * packed in a Vec4, with TweenValue telling what is inside. Rotations and delayed calls add their
 * remaining settings after the start; this works because starting only stores the record, and
 * nothing is stepped until the system's next pass.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng::tween {

namespace {

// Finds the system that will run the tween, logging under the caller's name `what` if there is
// none. World::current() is asked for only once hasCurrent() has confirmed a World. Callers turn a
// null result into an empty handle.
TweenSystem* systemFor(const char* what) {
    if (!World::hasCurrent()) {
        log::error("tween ", what, ": there is no World");
        return nullptr;
    }
    TweenSystem* s = World::current().system<TweenSystem>();
    if (!s) log::error("tween ", what, ": the World has no TweenSystem");
    return s;
}

// Unused lanes are zero at both ends, so they stay zero when interpolated: the Vec2 (3, 4) becomes
// (3, 4, 0, 0).
Vec4 pack(float v) { return {v, 0, 0, 0}; }
Vec4 pack(const Vec2& v) { return {v.x, v.y, 0, 0}; }
Vec4 pack(const Vec3& v) { return {v.x, v.y, v.z, 0}; }
Vec4 pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// NaN fails the first test and infinity the second; both become 0, as does -1. The tween is still
// made then, and with a single leg it jumps to its end value on its first step.
float checkedDuration(float d, const char* what) {
    if (d >= 0 && std::isfinite(d)) return d;
    log::error("tween ", what, ": duration ", d, " s; using 0");
    return 0;
}

// Starts a tween of `kind` on `owner` (checked by the caller) from `from` to `to`.
TweenHandle begin(TweenSystem& sys, const char* what, TweenKind kind, TweenValue type, GameObject* owner,
                  Component* target, const Vec4& from, const Vec4& to, float duration) {
    TweenState s;
    s.kind = kind;
    s.valueType = type;
    // Kept apart from the Ref, which reads null once the object is gone: the system must tell a
    // delayed call that never had an owner from a tween whose owner was destroyed.
    s.owned = owner != nullptr;
    s.owner = owner;
    s.target = target;
    s.from = from;
    s.to = to;
    s.duration = checkedDuration(duration, what);
    return sys.start(World::current(), std::move(s));
}

// The record refers to both the component and its object. A step ends the tween if either has
// gone, and the object is the one under which cancel() finds it.
template <class C> TweenHandle componentTween(const char* what, C* c, TweenKind kind, TweenValue type,
                                              const Vec4& from, const Vec4& to, float duration) {
    TweenSystem* sys = systemFor(what);
    if (!sys) return {};
    if (!c) {
        log::error("tween ", what, ": no component given");
        return {};
    }
    return begin(*sys, what, kind, type, &c->gameObject(), c, from, to, duration);
}

TweenHandle objectTween(const char* what, GameObject* o, TweenKind kind, TweenValue type, const Vec4& from,
                        const Vec4& to, float duration) {
    TweenSystem* sys = systemFor(what);
    if (!sys) return {};
    if (!o) {
        log::error("tween ", what, ": no object given");
        return {};
    }
    // These kinds write to the owner's transform or to nothing, so there is no target whose loss
    // could end them.
    return begin(*sys, what, kind, type, o, nullptr, from, to, duration);
}

}  // namespace

TweenHandle alpha(CanvasGroup* group, float to, float duration) {
    // The 0 is only a filler: a null group is passed on so that the longer form logs the error.
    // The other forms without a start value do the same.
    return alpha(group, group ? group->alpha : 0.0f, to, duration);
}
TweenHandle alpha(CanvasGroup* group, float from, float to, float duration) {
    return componentTween("alpha", group, TweenKind::Alpha, TweenValue::Float, pack(from), pack(to), duration);
}

TweenHandle scale(GameObject* object, const Vec3& to, float duration) {
    return scale(object, object ? object->transform().localScale() : Vec3(1), to, duration);
}
TweenHandle scale(GameObject* object, const Vec3& from, const Vec3& to, float duration) {
    return objectTween("scale", object, TweenKind::Scale, TweenValue::Vec3, pack(from), pack(to), duration);
}

TweenHandle move(GameObject* object, const Vec3& to, float duration) {
    return move(object, object ? object->transform().position() : Vec3(0), to, duration);
}
TweenHandle move(GameObject* object, const Vec3& from, const Vec3& to, float duration) {
    return objectTween("move", object, TweenKind::Position, TweenValue::Vec3, pack(from), pack(to), duration);
}
TweenHandle moveLocal(GameObject* object, const Vec3& to, float duration) {
    return moveLocal(object, object ? object->transform().localPosition() : Vec3(0), to, duration);
}
TweenHandle moveLocal(GameObject* object, const Vec3& from, const Vec3& to, float duration) {
    return objectTween("moveLocal", object, TweenKind::LocalPosition, TweenValue::Vec3, pack(from), pack(to),
                       duration);
}

TweenHandle anchoredPosition(RectTransform* rect, const Vec2& to, float duration) {
    return anchoredPosition(rect, rect ? rect->anchoredPosition : Vec2(0), to, duration);
}
TweenHandle anchoredPosition(RectTransform* rect, const Vec2& from, const Vec2& to, float duration) {
    return componentTween("anchoredPosition", rect, TweenKind::Anchored, TweenValue::Vec2, pack(from), pack(to),
                          duration);
}

TweenHandle rotateAround(GameObject* object, const Vec3& axis, float degrees, float duration, bool local) {
    // Written as a negation so that a NaN length is refused together with a near-zero one, before
    // the axis is normalized.
    if (!(math::length(axis) > 1e-6f)) {
        log::error("tween rotateAround: the axis has no direction");
        return {};
    }
    // What is interpolated is the angle, from 0 to `degrees`; each step builds the rotation from
    // it.
    TweenHandle h = objectTween("rotateAround", object, TweenKind::RotateAround, TweenValue::Float, pack(0.0f),
                                pack(degrees), duration);
    // An empty handle has no system, so this also keeps a null object from being dereferenced
    // below. Otherwise the tween has just been started, and find() returns its record.
    if (TweenSystem* sys = h.system()) {
        TweenState* s = sys->find(h.index(), h.generation());
        s->axis = math::normalize(axis);
        s->localAxis = local;
        // Captured once, because each step turns this rotation by the whole current angle, so
        // rounding errors do not add up. It must be read in the same space that localAxis makes
        // the step write to.
        s->rotFrom = local ? object->transform().localRotation() : object->transform().rotation();
    }
    return h;
}

namespace {
TweenHandle rotateToImpl(const char* what, GameObject* object, const Quat& to, float duration, bool local) {
    // Interpolates a fraction from 0 to 1, used as the slerp parameter. The kind chooses the space
    // that steps write to, and rotFrom below must be read in that same space.
    TweenHandle h = objectTween(what, object, local ? TweenKind::LocalRotateTo : TweenKind::RotateTo,
                                TweenValue::Float, pack(0.0f), pack(1.0f), duration);
    if (TweenSystem* sys = h.system()) {
        TweenState* s = sys->find(h.index(), h.generation());
        s->rotFrom = local ? object->transform().localRotation() : object->transform().rotation();
        // Slerp expects unit quaternions, so a target of any other length is normalized first.
        s->rotTo = glm::normalize(to);
    }
    return h;
}
}  // namespace

TweenHandle rotateTo(GameObject* object, const Quat& to, float duration) {
    return rotateToImpl("rotateTo", object, to, duration, false);
}
TweenHandle rotateLocalTo(GameObject* object, const Quat& to, float duration) {
    return rotateToImpl("rotateLocalTo", object, to, duration, true);
}

TweenHandle color(Image* image, const Color& to, float duration) {
    return color(image, image ? image->color : Color(), to, duration);
}
TweenHandle color(Image* image, const Color& from, const Color& to, float duration) {
    return componentTween("color", image, TweenKind::Color, TweenValue::Color, pack(from), pack(to), duration);
}

TweenHandle value(GameObject* owner, float from, float to, float duration) {
    return objectTween("value", owner, TweenKind::Value, TweenValue::Float, pack(from), pack(to), duration);
}
TweenHandle value(GameObject* owner, const Vec3& from, const Vec3& to, float duration) {
    return objectTween("value", owner, TweenKind::Value, TweenValue::Vec3, pack(from), pack(to), duration);
}
TweenHandle value(GameObject* owner, const Color& from, const Color& to, float duration) {
    return objectTween("value", owner, TweenKind::Value, TweenValue::Color, pack(from), pack(to), duration);
}

namespace {
// A delayed call is a tween without a value and with zero duration: when the delay runs out, its
// single leg is over at once and the completion runs the action. With a delay of 0 that happens in
// its first pass.
TweenHandle callAfter(GameObject* owner, float delay, std::function<void()> action) {
    TweenSystem* sys = systemFor("delayedCall");
    if (!sys) return {};
    TweenHandle h = begin(*sys, "delayedCall", TweenKind::Call, TweenValue::None, owner, nullptr, Vec4(0),
                          Vec4(0), 0.0f);
    h.delay(delay).onComplete(std::move(action));
    return h;
}
}  // namespace

TweenHandle delayedCall(float delay, std::function<void()> action) {
    return callAfter(nullptr, delay, std::move(action));
}

TweenHandle delayedCall(GameObject* owner, float delay, std::function<void()> action) {
    // Checked here because callAfter takes a null owner to mean a call that no object's
    // destruction will end.
    if (!owner) {
        log::error("tween delayedCall: no owner given");
        return {};
    }
    return callAfter(owner, delay, std::move(action));
}

GameObject* playOneShot(const AudioClipRef& clip, float volume) {
    if (!clip) {
        log::error("tween playOneShot: no clip");
        return nullptr;
    }
    if (!systemFor("playOneShot")) return nullptr;  // nothing would remove the object
    World& world = World::current();
    GameObject* o = world.createObject("OneShotAudio");
    auto* source = o->addComponent<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->play();
    Ref<GameObject> ref(o);
    // The object owns the call, so destroying it early drops the call too. The system ends the
    // tween before running its action, so the destruction below finds nothing of this call left to
    // cancel.
    delayedCall(o, clip->length(), [ref] {
        if (GameObject* g = ref.get()) g->world().destroy(g);
    }).realTime();
    return o;
}

void cancel(GameObject* object) {
    if (!object || !World::hasCurrent()) return;
    if (TweenSystem* s = World::current().system<TweenSystem>()) s->cancel(*object);
}

void cancel(const TweenHandle& handle) {
    if (TweenSystem* s = handle.system()) s->cancel(handle);
}

void cancelAll() {
    if (!World::hasCurrent()) return;
    if (TweenSystem* s = World::current().system<TweenSystem>()) s->cancelAll();
}

bool isTweening(const GameObject* object) {
    if (!object || !World::hasCurrent()) return false;
    const TweenSystem* s = World::current().system<TweenSystem>();
    return s && s->isTweening(*object);
}

size_t count() {
    if (!World::hasCurrent()) return 0;
    const TweenSystem* s = World::current().system<TweenSystem>();
    return s ? s->count() : 0;
}

}  // namespace eng::tween
