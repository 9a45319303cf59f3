#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace eng {

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const Time& t = World::current().time();
    p.wait = kind;
    p.sinceFrame = t.frame;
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
    const uint64_t id = e.id;
    (running_ ? added_ : entries_).push_back(std::move(e));
    return id;
}

void RoutineScheduler::resume(Entry& e, const Time&) {
    resuming_.push_back({e.id, e.owner.get(), false});
    auto h = e.routine.handle();
    h.resume();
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
    for (auto& e : added_)
        if (!e.dead) entries_.push_back(std::move(e));
    added_.clear();
}

void RoutineScheduler::stop(uint64_t id) {
    if (id == 0) return;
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
    entries_.clear();
    added_.clear();
}

}  // namespace eng
