/*
 * Keeps tweens in reusable slots and steps them once per pass in the order they were started.
 * order_ holds that sequence, byOwner_ lists the slots of each owner, and a generation number
 * exposes entries and handles that refer to an earlier use of a slot. A pass first steps the
 * tweens, then runs the completions of those that finished, sorted by when in the frame they
 * ended. Killing only marks a slot; while deferRelease_ is above zero, slots are neither emptied
 * nor reused, so actions may start and cancel tweens in the middle of a pass.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {

// Ends count as reached this close (seconds): frame steps are floats and sums of them drift.
constexpr double kEndSlack = 1e-5;

// The index fills the upper 32 bits and the generation the lower: index 2, generation 3 gives (2
// << 32) + 3. A later object with the same index but another generation thus has another key.
uint64_t ownerKeyOf(Handle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }

bool hasTarget(TweenKind k) { return k == TweenKind::Alpha || k == TweenKind::Anchored || k == TweenKind::Color; }

}  // namespace

TweenHandle TweenSystem::start(const World& world, TweenState state) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // One counter serves all slots, so a reused slot gets a new number and old handles to it no
    // longer match. Emptied slots hold generation 0.
    if (++serial_ == 0) ++serial_;  // 0 never names a tween
    state.generation = serial_;
    state.phase = TweenPhase::Running;
    state.bornFrame = world.time().frame;
    state.time = 0;
    if (state.owned) {
        state.ownerKey = ownerKeyOf(state.owner.handle());
        auto& mine = byOwner_[state.ownerKey];
        // The position in the owner's list is stored so that unlinkOwner() can remove the entry
        // without searching.
        state.ownerPos = static_cast<uint32_t>(mine.size());
        mine.push_back(index);
    }
    slots_[index] = std::move(state);
    order_.push_back({index, serial_});
    ++running_;
    return TweenHandle(this, index, serial_);
}

TweenState* TweenSystem::find(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    TweenState& t = slots_[index];
    return t.generation == generation && t.phase == TweenPhase::Running ? &t : nullptr;
}

void TweenSystem::onTimers(World& world) {
    const Time& time = world.time();
    ++deferRelease_;
    finishing_.clear();
    // Tweens made by actions during this pass wait for the next one.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, because an action run by advance() may start a tween and make order_ reallocate.
        const Entry e = order_[i];
        TweenState& t = slots_[e.index];
        if (t.generation != e.generation || t.phase != TweenPhase::Running) continue;
        // In the frame of its creation a tween gets no time, so its first pass writes the start
        // value instead of skipping part of the way.
        const double dt = t.bornFrame == time.frame ? 0.0 : (t.realTime ? time.realDelta : time.gameDelta);
        advance(t, e, dt);
    }

    // `at` is the fraction of the frame at which the tween ended. In a 0.1 s frame, one that
    // overran by 0.08 s has 0.2 and completes before one that overran by 0.02 s, with 0.8. Ties
    // keep the starting order.
    std::stable_sort(finishing_.begin(), finishing_.end(),
                     [](const Finish& a, const Finish& b) { return a.at < b.at; });
    // Tweens that completions make are not in this list: only the steps above fill it.
    for (size_t k = 0; k < finishing_.size(); ++k) {
        const Entry e = finishing_[k].entry;
        TweenState& t = slots_[e.index];
        if (t.generation != e.generation || t.phase != TweenPhase::Completing) continue;  // cancelled meanwhile
        std::function<void()> fn;
        // The action is taken out and the tween killed before the call, so the action sees its own
        // tween as ended and cancelling it there does nothing.
        fn.swap(t.complete);
        kill(e.index);
        if (!fn) continue;
        try {
            fn();
        } catch (const std::exception& ex) {
            log::error("tween completion action failed: ", ex.what());
        }
    }
    finishing_.clear();
    --deferRelease_;
    release();
    compactOrder();
}

void TweenSystem::advance(TweenState& t, Entry e, double dt) {
    GameObject* owner = t.owned ? t.owner.get() : nullptr;
    Component* target = hasTarget(t.kind) ? t.target.get() : nullptr;
    if ((t.owned && !owner) || (hasTarget(t.kind) && !target)) {
        kill(e.index);  // its object went: ends without completion
        return;
    }
    const Live live{e, owner, target};
    const double frameDt = dt;
    if (t.delayLeft > 0) {
        t.delayLeft -= dt;
        if (t.delayLeft > kEndSlack) return;
        // Time beyond the delay goes into the first leg: with 0.01 s left and a 0.016 s step, the
        // leg starts 0.006 s in.
        dt = std::max(0.0, -t.delayLeft);
        t.delayLeft = 0;
    }
    t.time += dt;
    const double dur = t.duration;
    // One long step can finish several legs. With a 0.1 s leg and time at 0.25 s, an endless tween
    // passes two legs and stands 0.05 s into the third, at fraction 0.5.
    while (t.time + kEndSlack >= dur) {
        if (t.legsLeft == 1) {
            const double over = std::max(0.0, t.time - dur);
            t.time = dur;
            // Applies the exact end, whatever the overshoot: the start value if the last leg runs
            // backward, else the end value.
            apply(t, live, t.backward ? 0.0f : 1.0f);
            if (t.phase != TweenPhase::Running) return;  // its last step cancelled it
            t.phase = TweenPhase::Completing;
            // Taken off the count here; kill() lowers it only for Running tweens, so the later
            // kill does not count this one twice.
            --running_;
            const float at = frameDt > 0 ? static_cast<float>(1.0 - over / frameDt) : 1.0f;
            finishing_.push_back({at, e});
            return;
        }
        // With zero duration the time never falls below the leg's end, and an endless count never
        // reaches 1, so the loop would not stop.
        if (dur <= 0 && t.legsLeft < 0) break;  // endless and instant: rest at the leg's end
        t.time = std::max(0.0, t.time - dur);
        if (t.legsLeft > 0) --t.legsLeft;
        if (t.loop == TweenLoop::PingPong) t.backward = !t.backward;
    }
    const float p = dur > 0 ? static_cast<float>(std::min(1.0, t.time / dur)) : 1.0f;
    // The fraction is mirrored before easing, so the way back retraces the same curve.
    apply(t, live, t.backward ? 1.0f - p : p);
}

void TweenSystem::apply(TweenState& t, const Live& live, float fraction) {
    const float k = easeValue(t.ease, fraction);
    // Written this way the ends come out exact: from at k = 0, to at k = 1.
    Vec4 v = t.from * (1.0f - k) + t.to * k;
    GameObject* owner = live.owner;
    switch (t.kind) {
        case TweenKind::Alpha:
            v.x = math::clamp01(v.x);
            static_cast<CanvasGroup*>(live.target)->alpha = v.x;
            break;
        case TweenKind::Scale: owner->transform().setLocalScale(Vec3(v)); break;
        case TweenKind::Position: owner->transform().setPosition(Vec3(v)); break;
        case TweenKind::LocalPosition: owner->transform().setLocalPosition(Vec3(v)); break;
        case TweenKind::Anchored: static_cast<RectTransform*>(live.target)->anchoredPosition = Vec2(v); break;
        case TweenKind::RotateAround: {
            const Quat turn = math::angleAxis(v.x, t.axis);
            // Multiplying on the right turns about the object's own axis, on the left about the
            // world axis.
            if (t.localAxis)
                owner->transform().setLocalRotation(t.rotFrom * turn);
            else
                owner->transform().setRotation(turn * t.rotFrom);
            break;
        }
        case TweenKind::RotateTo:
            owner->transform().setRotation(glm::slerp(t.rotFrom, t.rotTo, k));
            v.x = k;
            break;
        case TweenKind::LocalRotateTo:
            owner->transform().setLocalRotation(glm::slerp(t.rotFrom, t.rotTo, k));
            v.x = k;
            break;
        case TweenKind::Color:
            static_cast<Image*>(live.target)->color = Color(v.x, v.y, v.z, v.w);
            break;
        case TweenKind::Value:
        case TweenKind::Call: break;
    }
    if (!t.step) return;
    // Held aside while it runs, so that the action may replace itself through its handle.
    std::function<void(const Vec4&)> fn;
    fn.swap(t.step);
    try {
        fn(v);
    } catch (const std::exception& ex) {
        log::error("tween step action failed: ", ex.what());
    }
    // Put back only if the action neither set a new step action nor ended the tween.
    if (!t.step && t.generation == live.entry.generation && t.phase == TweenPhase::Running) t.step.swap(fn);
}

// Ends a tween without running its completion. Free and Dead slots are left alone, so repeated
// kills change nothing. The entry in order_ stays behind and is only counted as stale.
void TweenSystem::kill(uint32_t index) {
    TweenState& t = slots_[index];
    if (t.phase == TweenPhase::Running)
        --running_;
    else if (t.phase != TweenPhase::Completing)
        return;
    t.phase = TweenPhase::Dead;
    unlinkOwner(t, index);
    graveyard_.push_back(index);
    ++staleOrder_;
    if (deferRelease_ == 0) release();
}

void TweenSystem::release() {
    // Dropping an action may run destructors that cancel more tweens; take one slot at a time.
    while (!graveyard_.empty()) {
        const uint32_t index = graveyard_.back();
        graveyard_.pop_back();
        // The old record is destroyed at the end of this round, after its slot is reset and back
        // on the free list, so destructors that call into the system find its lists consistent.
        TweenState old = std::move(slots_[index]);
        slots_[index] = TweenState{};
        free_.push_back(index);
    }
    // Compacts only when more than 64 entries and over half are stale: 101 of 200 qualifies, 100
    // does not. During a pass it must wait, since onTimers() walks order_ by index.
    if (deferRelease_ == 0 && staleOrder_ > 64 && staleOrder_ > order_.size() / 2) compactOrder();
}

void TweenSystem::compactOrder() {
    if (staleOrder_ == 0) return;
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [this](const Entry& e) {
                                    const TweenState& t = slots_[e.index];
                                    return t.generation != e.generation || t.phase != TweenPhase::Running;
                                }),
                 order_.end());
    staleOrder_ = 0;
}

void TweenSystem::unlinkOwner(const TweenState& t, uint32_t index) {
    if (!t.owned) return;
    auto it = byOwner_.find(t.ownerKey);
    if (it == byOwner_.end()) return;  // the whole list is being cancelled
    auto& v = it->second;
    assert(t.ownerPos < v.size() && v[t.ownerPos] == index);
    (void)index;
    // The last entry fills the gap: removing 7 from [7, 4, 9] leaves [9, 4], and slot 9 now
    // records position 0.
    const uint32_t moved = v.back();
    v[t.ownerPos] = moved;
    slots_[moved].ownerPos = t.ownerPos;
    v.pop_back();
    if (v.empty()) byOwner_.erase(it);
}

void TweenSystem::onDestroyObject(GameObject& object) { cancel(object); }

void TweenSystem::cancel(const GameObject& owner) {
    auto it = byOwner_.find(ownerKeyOf(owner.handle()));
    if (it == byOwner_.end()) return;
    // Taken out whole, so that each kill need not edit it.
    const std::vector<uint32_t> ids = std::move(it->second);
    byOwner_.erase(it);
    // Holds back the destructors of stored actions until the whole list has been killed.
    ++deferRelease_;
    for (uint32_t i : ids) kill(i);
    --deferRelease_;
    if (deferRelease_ == 0) release();
}

void TweenSystem::cancel(const TweenHandle& handle) {
    if (handle.system() != this || handle.index() >= slots_.size()) return;
    // Compares generations directly instead of using find(), which would hide a tween whose
    // completion is pending.
    if (slots_[handle.index()].generation == handle.generation()) kill(handle.index());
}

void TweenSystem::cancelAll() {
    ++deferRelease_;
    // Cleared first, so that each kill finds no list to edit.
    byOwner_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) kill(static_cast<uint32_t>(i));
    --deferRelease_;
    if (deferRelease_ == 0) {
        release();
        compactOrder();
    }
}

bool TweenSystem::isTweening(const GameObject& owner) const {
    auto it = byOwner_.find(ownerKeyOf(owner.handle()));
    if (it == byOwner_.end()) return false;
    // The list can still hold tweens that await their completion; those no longer count.
    return std::any_of(it->second.begin(), it->second.end(),
                       [this](uint32_t i) { return slots_[i].phase == TweenPhase::Running; });
}

}  // namespace eng
