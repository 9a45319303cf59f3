/*
 * Holds suspended coroutines and resumes each one in the first `run` that finds its wait over,
 * unless its owner is going away. A routine that waits writes the kind and end time into its
 * promise, and `due` reads them back. Changes made during the walk are put off: new routines go to
 * a side list, stopped ones are only marked dead, and both are settled after the loop. Coroutine
 * frames come from free lists by size, shared without a lock, so routines must be made and
 * destroyed on one thread.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng {

namespace {
constexpr std::size_t kFrameGrain = 64;     // bytes
constexpr std::size_t kPooledFrames = 16;   // size classes: up to 1 KiB
struct FreeFrame {
    FreeFrame* next;
};
// Index 0 lists 64-byte blocks, index 15 those of 1024. The link is stored in the free block
// itself and is overwritten once the block is in use.
FreeFrame*& freeFrames(std::size_t sizeClass) {
    static FreeFrame* lists[kPooledFrames] = {};
    return lists[sizeClass];
}
// A few frames of every size, in one block for the life of the program.
void stockFrames() {
    static bool stocked = false;
    if (stocked) return;
    stocked = true;
    constexpr std::size_t kEach = 16;
    std::size_t bytes = 0;
    // 16 frames of each size: 16 x 64 x (1 + 2 + ... + 16) = 139,264 bytes.
    for (std::size_t c = 1; c <= kPooledFrames; ++c) bytes += kEach * c * kFrameGrain;
    static std::unique_ptr<char[]> block(new char[bytes]);
    char* at = block.get();
    for (std::size_t c = 1; c <= kPooledFrames; ++c)
        for (std::size_t i = 0; i < kEach; ++i) {
            auto* f = reinterpret_cast<FreeFrame*>(at);
            f->next = freeFrames(c - 1);
            freeFrames(c - 1) = f;
            at += c * kFrameGrain;
        }
}
}  // namespace

RoutineScheduler::RoutineScheduler() {
    stockFrames();
    entries_.reserve(64);
    added_.reserve(16);
    resuming_.reserve(16);
}

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up to whole grains: 100 bytes give c = 2, a 128-byte frame; 1025 give 17, past the
    // pool.
    const std::size_t c = (size + kFrameGrain - 1) / kFrameGrain;
    if (c == 0 || c > kPooledFrames) return ::operator new(size);
    FreeFrame*& list = freeFrames(c - 1);
    if (FreeFrame* f = list) {
        list = f->next;
        return f;
    }
    // With the list empty, takes the full class size from the heap, not just `size`: once freed,
    // the block may serve any frame of its class.
    return ::operator new(c * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    // Must arrive at the same class as `operator new`. Pooled frames go back to a list, not to the
    // heap, since one may lie inside the stocked block and cannot be freed singly.
    const std::size_t c = (size + kFrameGrain - 1) / kFrameGrain;
    if (c == 0 || c > kPooledFrames) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames(c - 1);
    freeFrames(c - 1) = f;
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const Time& t = World::current().time();
    p.wait = kind;
    p.sinceFrame = t.frame;
    // At game time 10, a wait of 0.5 s ends at 10.5. The other kinds store 0, which `due` does not
    // read.
    p.until = kind == WaitKind::GameSeconds ? t.game + seconds
              : kind == WaitKind::RealSeconds ? t.real + seconds
                                              : 0;
}

uint64_t RoutineScheduler::start(Component& owner, Routine routine, const Time& time) {
    if (!routine.valid()) return 0;
    Entry e;
    e.id = nextId_++;
    e.owner = &owner;
    e.routine = std::move(routine);
    resume(e, time);
    if (e.dead) return 0;
    // Taken before the entry is moved from. During `run` the entry must go to `added_`: growing
    // `entries_` could reallocate it under the reference `run` is working with.
    const uint64_t id = e.id;
    (running_ ? added_ : entries_).push_back(std::move(e));
    return id;
}

void RoutineScheduler::resume(Entry& e, const Time&) {
    resuming_.push_back({e.id, e.owner.get(), false});
    auto h = e.routine.handle();
    h.resume();
    // Nested starts push and pop above this record, so it is last again here. It is reached
    // through `back()` because the vector may have reallocated meanwhile.
    if (resuming_.back().stopped) e.dead = true;
    resuming_.pop_back();
    if (h.done()) {
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                Component* c = e.owner.get();
                log::error("routine of '", c ? c->gameObject().name() : "?", "' failed: ", ex.what());
            } catch (...) {
                log::error("routine failed");
            }
        }
        e.dead = true;
    }
}

bool RoutineScheduler::due(const Entry& e, const Time& t) const {
    const auto& p = e.routine.handle().promise();
    // No wait ends in the frame it began, not even one of 0 seconds.
    if (t.frame <= p.sinceFrame) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::GameSeconds: return t.game >= p.until;
        case WaitKind::RealSeconds: return t.real >= p.until;
    }
    return true;
}

void RoutineScheduler::run(const Time& time) {
    running_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        // An owner on its way out (destroyed this frame) resumes nothing more.
        const Component* c = e.owner.get();
        if (!c || c->destroyPending() || c->gameObject().destroyPending()) {
            e.dead = true;
            continue;
        }
        if (due(e, time)) resume(e, time);
    }
    running_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
    // These already ran to their first wait inside `start`; they come up for resuming from the
    // next `run` on.
    for (auto& e : added_)
        if (!e.dead) entries_.push_back(std::move(e));
    added_.clear();
}

void RoutineScheduler::stop(uint64_t id) {
    if (id == 0) return;
    // Catches a routine stopped in its first stretch inside `start`, when it is in neither list.
    // It still runs on to its next wait and is dropped there.
    for (auto& r : resuming_)
        if (r.id == id) r.stopped = true;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.id == id) e.dead = true;
    purge();
}

void RoutineScheduler::stopAll(const Component& owner) {
    bool any = false;
    for (auto& r : resuming_)
        if (r.owner == &owner) r.stopped = true;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead && e.owner.get() == &owner) {
                e.dead = true;
                any = true;
            }
    if (any) purge();
}

void RoutineScheduler::purge() {
    // A routine that is executing right now must not lose its frame; `run` tidies it later.
    if (running_ || !resuming_.empty()) return;
    // `added_` needs no tidying here: it fills only during `run`, which empties it at the end.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
}

size_t RoutineScheduler::running() const {
    size_t n = 0;
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (!e.dead) ++n;
    return n;
}

void RoutineScheduler::clear() {
    // `nextId_` is not reset, so an id from before the clear cannot match a later routine.
    entries_.clear();
    added_.clear();
}

}  // namespace eng
