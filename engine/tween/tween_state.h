#pragma once
// One tween as the TweenSystem keeps it. Game code configures tweens through TweenHandle and the
// eng::tween functions; this record is their shared working state.
#include <cstdint>
#include <functional>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace eng {

class GameObject;
class Component;

// What a tween writes on each step.
enum class TweenKind : uint8_t {
    Alpha,          // CanvasGroup::alpha of `target`
    Scale,          // owner's local scale
    Position,       // owner's world position
    LocalPosition,  // owner's local position
    Anchored,       // RectTransform::anchoredPosition of `target`
    RotateAround,   // owner turned by from.x..to.x degrees about `axis` from `rotFrom`
    RotateTo,       // owner's rotation slerped from `rotFrom` to `rotTo`
    LocalRotateTo,  // the same on the local rotation
    Color,          // Image::color of `target`
    Value,          // nothing: the step action receives the value
    Call,           // nothing: a delayed call, whose action is the completion
};

// What the step action receives: the value written (Alpha: alpha, RotateAround: degrees turned,
// RotateTo: eased fraction), packed into a Vec4 (float in x, Vec2 in xy, Color as rgba).
enum class TweenValue : uint8_t { None, Float, Vec2, Vec3, Color };

enum class TweenLoop : uint8_t {
    Once,
    PingPong,  // start -> end -> start counts as one loop
    Restart,   // start -> end, jump back, again
};

enum class TweenPhase : uint8_t {
    Free,
    Running,
    Completing,  // finished its steps this pass; completion action pending
    Dead,        // cancelled or completed; the slot is released at the end of the pass
};

struct TweenState {
    uint32_t generation = 0;
    TweenPhase phase = TweenPhase::Free;
    TweenKind kind = TweenKind::Value;
    TweenValue valueType = TweenValue::None;
    TweenLoop loop = TweenLoop::Once;
    Ease ease = Ease::Linear;
    bool realTime = false;
    bool owned = false;      // false only for a delayed call without an owner
    bool localAxis = true;   // RotateAround: the object's own axis (else the world axis)
    bool backward = false;   // current ping-pong leg runs end -> start

    Ref<GameObject> owner;
    Ref<Component> target;   // the canvas group, image or rect transform, when the kind has one
    uint64_t ownerKey = 0;   // owner's handle when created, for finding its tweens
    uint32_t ownerPos = 0;   // place in the system's list of the owner's tweens

    Vec4 from{0}, to{0};
    Quat rotFrom{1, 0, 0, 0}, rotTo{1, 0, 0, 0};
    Vec3 axis{0, 1, 0};

    float duration = 0;      // seconds per leg
    double delayLeft = 0;    // seconds before the first leg
    double time = 0;         // seconds into the current leg
    int legsLeft = 1;        // legs still to run including the current one; < 0 endless
    uint64_t bornFrame = 0;  // World frame counter at creation

    std::function<void(const Vec4&)> step;
    std::function<void()> complete;
};

}  // namespace eng
