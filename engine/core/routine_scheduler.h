#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace eng {

class Component;
struct Time;

class RoutineScheduler {
public:
    // Room for the routines of a level, made once, so that starting one in play allocates nothing.
    RoutineScheduler();
    // Runs the routine to its first wait; returns its id (0 when it finished at once).
    uint64_t start(Component& owner, Routine routine, const Time& time);
    void stop(uint64_t id);
    void stopAll(const Component& owner);
    // Resumes every routine whose wait is over.
    void run(const Time& time);
    size_t running() const;
    void clear();

private:
    struct Entry {
        uint64_t id = 0;
        Ref<Component> owner;
        Routine routine;
        bool dead = false;
    };
    void resume(Entry& e, const Time& time);
    bool due(const Entry& e, const Time& time) const;
    void purge();
    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // started while `run` walks `entries_`
    bool running_ = false;
    // Routines executing right now, innermost last (a routine may start another). One that is
    // stopped while it executes, before it is in a list, is caught here.
    struct Resuming {
        uint64_t id;
        const Component* owner;
        bool stopped;
    };
    std::vector<Resuming> resuming_;
    uint64_t nextId_ = 1;
};

}  // namespace eng
