#pragma once
// A small reference to a running tween, for configuring it right after it is made:
//
//   tween::alpha(group, 0.0f, 1.0f, 0.25f).ease(Ease::InSine).realTime().onComplete(fn);
//
// Options set in the frame the tween was made apply before its first step. Once the tween has
// finished or been cancelled, the handle reads as empty and every setter does nothing. A handle
// must not outlive the World whose TweenSystem made it.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_state.h"

namespace eng {

class TweenSystem;

class TweenHandle {
public:
    // Loop count meaning "forever".
    static constexpr int kForever = -1;

    TweenHandle() = default;
    TweenHandle(TweenSystem* system, uint32_t index, uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}

    TweenHandle& ease(Ease e);
    // Seconds to wait before the first step; nothing is written while waiting.
    TweenHandle& delay(float seconds);
    // Start -> end -> start, `loops` times (one loop is there and back); a count below 1 means
    // forever. The way back plays the way there backwards, easing included.
    TweenHandle& pingPong(int loops = kForever);
    // Start -> end, then again from the start, `loops` times in all; below 1 means forever.
    TweenHandle& repeat(int loops = kForever);
    // Real (unscaled) time instead of game time.
    TweenHandle& realTime(bool on = true);
    // Runs once after the last step; not when the tween is cancelled or its object destroyed.
    TweenHandle& onComplete(std::function<void()> fn);
    // Runs after every step with the value written: float for alpha and value tweens, Vec2 for
    // anchored positions, Vec3 for scale, positions and Vec3 values, Color for colours, degrees
    // turned for rotateAround, the eased fraction for rotateTo. A function without a parameter
    // suits every tween; one that cannot take the tween's value is refused with a log line. The
    // choice is made from the parameter type, so give a lambda a typed parameter, not `auto`.
    template <class F> TweenHandle& onUpdate(F fn);

    void cancel();
    // True while the tween runs (in its delay or its steps).
    bool running() const;
    explicit operator bool() const { return running(); }
    TweenSystem* system() const { return system_; }
    uint32_t index() const { return index_; }
    uint32_t generation() const { return generation_; }

private:
    TweenState* state() const;
    void refuseUpdate(TweenValue wanted) const;

    TweenSystem* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

template <class F> TweenHandle& TweenHandle::onUpdate(F fn) {
    TweenState* s = state();
    if (!s) return *this;
    switch (s->valueType) {
        case TweenValue::Float:
            if constexpr (std::is_invocable_v<F&, float>) {
                s->step = [fn = std::move(fn)](const Vec4& v) mutable { fn(v.x); };
                return *this;
            }
            break;
        case TweenValue::Vec2:
            if constexpr (std::is_invocable_v<F&, Vec2>) {
                s->step = [fn = std::move(fn)](const Vec4& v) mutable { fn(Vec2(v.x, v.y)); };
                return *this;
            }
            break;
        case TweenValue::Vec3:
            if constexpr (std::is_invocable_v<F&, Vec3>) {
                s->step = [fn = std::move(fn)](const Vec4& v) mutable { fn(Vec3(v.x, v.y, v.z)); };
                return *this;
            }
            break;
        case TweenValue::Color:
            if constexpr (std::is_invocable_v<F&, Color>) {
                s->step = [fn = std::move(fn)](const Vec4& v) mutable { fn(Color(v.x, v.y, v.z, v.w)); };
                return *this;
            }
            break;
        case TweenValue::None: break;
    }
    if constexpr (std::is_invocable_v<F&>) {
        s->step = [fn = std::move(fn)](const Vec4&) mutable { fn(); };
    } else {
        refuseUpdate(s->valueType);
    }
    return *this;
}

}  // namespace eng
