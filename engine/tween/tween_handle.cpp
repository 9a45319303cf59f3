/*
 * Changes a running tween by looking its record up again on each call, by slot index and
 * generation. Setters return the handle itself, so a chain carries on even when the lookup finds
 * nothing. Cancelling skips that lookup, so it also reaches a tween whose steps are done but whose
 * completion is pending.
 */
#include "engine/tween/tween_handle.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace eng {

namespace {
const char* valueName(TweenValue v) {
    switch (v) {
        case TweenValue::None: return "nothing";
        case TweenValue::Float: return "a float";
        case TweenValue::Vec2: return "a Vec2";
        case TweenValue::Vec3: return "a Vec3";
        case TweenValue::Color: return "a Color";
    }
    return "nothing";
}
}  // namespace

TweenState* TweenHandle::state() const { return system_ ? system_->find(index_, generation_) : nullptr; }

void TweenHandle::refuseUpdate(TweenValue wanted) const {
    log::error("tween onUpdate: the action must take ", valueName(wanted), " or nothing; ignored");
}

TweenHandle& TweenHandle::ease(Ease e) {
    if (TweenState* s = state()) s->ease = easeFromInt(static_cast<int>(e));
    return *this;
}

TweenHandle& TweenHandle::delay(float seconds) {
    if (TweenState* s = state()) {
        // The negated comparison catches NaN; infinity needs its own test, as such a delay would
        // never run out.
        if (!(seconds >= 0) || !std::isfinite(seconds)) {
            log::error("tween delay of ", seconds, " s; using none");
            seconds = 0;
        }
        s->delayLeft = seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::pingPong(int loops) {
    if (TweenState* s = state()) {
        s->loop = TweenLoop::PingPong;
        // Counted in legs, two per loop: 3 loops give 6 legs, 0 gives -1 for endless. A finite
        // count is even, so the tween finishes back at its start value.
        s->legsLeft = loops < 1 ? -1 : 2 * loops;
        s->backward = false;
    }
    return *this;
}

TweenHandle& TweenHandle::repeat(int loops) {
    if (TweenState* s = state()) {
        s->loop = TweenLoop::Restart;
        s->legsLeft = loops < 1 ? -1 : loops;
        // Clears the direction that an earlier pingPong() may have left.
        s->backward = false;
    }
    return *this;
}

TweenHandle& TweenHandle::realTime(bool on) {
    if (TweenState* s = state()) s->realTime = on;
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (TweenState* s = state()) s->complete = std::move(fn);
    return *this;
}

void TweenHandle::cancel() {
    if (system_) system_->cancel(*this);
}

bool TweenHandle::running() const { return state() != nullptr; }

}  // namespace eng
