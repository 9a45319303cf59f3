#pragma once
// Runs every tween and delayed call of a World, once per frame in the frame's timer step (step 4).
// Added by the game's start-up with world.addSystem<TweenSystem>(); the eng::tween functions
// find it through World::current().
//
// Timing: a tween advances by each frame's game step (or real step when switched to real time).
// One made before a frame's tween pass in the same frame takes a first step of no time in that
// pass (a delayed call of 0 s runs then); one made during the pass (from a step or completion
// action) or after it takes its first step in the next frame. Ends count as reached within 10 us,
// so 15 frames of 1/60 s end a 0.25 s tween. Time left over at a loop's turn carries into the next
// leg, and the steps of a pass are taken in the order the tweens were made; completions of one
// pass then run in the order their ends fell within the frame (ties in order of making).
//
// Ending: a tween ends on completion, on cancel (its own, its owner's, or all), or silently when
// its owner object or its target component is destroyed. Inactive owners do not pause tweens.
// Cancelling from inside any step or completion action is safe and takes effect at once.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/core/system.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_state.h"

namespace eng {

class World;
struct Time;

class TweenSystem : public System {
public:
    TweenSystem() = default;
    ~TweenSystem() override = default;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Takes over a filled record (kind, owner, target, values, duration) as a new running tween.
    TweenHandle start(const World& world, TweenState state);

    void onTimers(World& world) override;
    void onDestroyObject(GameObject& object) override;

    void cancel(const GameObject& owner);
    void cancel(const TweenHandle& handle);
    void cancelAll();
    bool isTweening(const GameObject& owner) const;
    // Running tweens and delayed calls (in their delay or their steps).
    size_t count() const { return running_; }

    // The running tween a handle names, or nullptr once it has finished.
    TweenState* find(uint32_t index, uint32_t generation);

private:
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };
    struct Finish {
        float at;  // fraction of the frame at which the tween reached its end
        Entry entry;
    };

    void advance(TweenState& t, Entry e, double dt);
    // What a step writes to, looked up once per step.
    struct Live {
        Entry entry;
        GameObject* owner;
        Component* target;
    };
    void apply(TweenState& t, const Live& live, float fraction);
    void kill(uint32_t index);
    void release();
    void unlinkOwner(const TweenState& t, uint32_t index);
    void compactOrder();

    std::deque<TweenState> slots_;   // a deque: actions may add tweens while a step holds a reference
    std::vector<uint32_t> free_;
    std::vector<Entry> order_;       // in order of making; entries of ended tweens linger until compacted
    std::vector<uint32_t> graveyard_;  // ended; their slots are released once no pass is running
    std::vector<Finish> finishing_;  // in pass order, so a stable sort keeps ties in order of making
    std::unordered_map<uint64_t, std::vector<uint32_t>> byOwner_;
    size_t running_ = 0;
    size_t staleOrder_ = 0;
    uint32_t serial_ = 0;
    int deferRelease_ = 0;  // > 0 during a pass or a batch of cancels: slots are released after
};

}  // namespace eng
