#include "engine/core/invoke_scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"

namespace eng {

namespace {
constexpr size_t kRoom = 1024;  // timed calls a level keeps at once, with room to spare
}

// Room for a level's timed calls from the start, so re-arming them in play allocates nothing.
InvokeScheduler::InvokeScheduler() {
    entries_.reserve(kRoom);
    free_.reserve(kRoom);
    later_.reserve(kRoom);
    byOwner_.reserve(kRoom);
    std::vector<Key> heap;
    heap.reserve(kRoom);
    queue_ = decltype(queue_)(std::greater<Key>(), std::move(heap));
}

void InvokeScheduler::add(Component& owner, const MethodInfo& method, double now, double delay,
                          double period, bool repeating) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.push_back({});
    }
    Entry& e = entries_[index];
    e.owner = &owner;
    e.method = &method;
    e.due = now + std::max(0.0, delay);
    e.period = period;
    e.repeating = repeating;
    e.seq = nextSeq_++;
    ++e.generation;
    e.alive = true;
    std::vector<uint32_t>& mine = byOwner_[owner.handle().index];
    if (mine.capacity() < 8) mine.reserve(8);  // room for the few an owner keeps at once
    mine.push_back(index);
    queue_.push({e.due, e.seq, index, e.generation});
    ++live_;
}

void InvokeScheduler::kill(uint32_t index) {
    Entry& e = entries_[index];
    if (!e.alive) return;
    e.alive = false;
    // The owner's list stays (empty), so re-arming a timed call allocates nothing.
    auto it = byOwner_.find(e.ownerIndex());
    if (it != byOwner_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), index), v.end());
    }
    e.owner.reset();
    free_.push_back(index);
    --live_;
}

void InvokeScheduler::cancel(Component& owner, std::string_view name) {
    auto it = byOwner_.find(owner.handle().index);
    if (it == byOwner_.end()) return;
    // From the back: kill() takes the entry out of this list.
    const std::vector<uint32_t>& ids = it->second;
    for (size_t i = ids.size(); i-- > 0;)
        if (i < ids.size() && entries_[ids[i]].method->name == name) kill(ids[i]);
}

void InvokeScheduler::cancelAll(Component& owner) {
    auto it = byOwner_.find(owner.handle().index);
    if (it == byOwner_.end()) return;
    const std::vector<uint32_t>& ids = it->second;
    while (!ids.empty()) kill(ids.back());
}

bool InvokeScheduler::isInvoking(const Component& owner, std::string_view name) const {
    auto it = byOwner_.find(owner.handle().index);
    if (it == byOwner_.end()) return false;
    for (uint32_t i : it->second)
        if (entries_[i].method->name == name) return true;
    return false;
}

bool InvokeScheduler::isInvoking(const Component& owner) const {
    auto it = byOwner_.find(owner.handle().index);
    return it != byOwner_.end() && !it->second.empty();
}

void InvokeScheduler::run(double now) {
    const uint64_t passSeq = nextSeq_;
    std::vector<Key>& later = later_;
    later.clear();
    while (!queue_.empty() && queue_.top().due <= now) {
        const Key k = queue_.top();
        queue_.pop();
        Entry& e = entries_[k.index];
        if (!e.alive || e.generation != k.generation || e.seq != k.seq) continue;
        if (k.seq >= passSeq) {  // scheduled during this pass: the next pass runs it
            later.push_back(k);
            continue;
        }
        Component* c = e.owner.get();
        if (!c) {
            kill(k.index);
            continue;
        }
        const MethodInfo* m = e.method;
        // Reschedule (or retire) before the call, so the call may cancel or re-invoke itself.
        if (e.repeating) {
            e.due += e.period > 0 ? e.period : 0;
            if (e.due < now && e.period <= 0) e.due = now;
            e.seq = nextSeq_++;
            queue_.push({e.due, e.seq, k.index, e.generation});
        } else {
            kill(k.index);
        }
        const Ref<Component> owner(c);
        try {
            m->call(*c, {}, sceneRefContext());
        } catch (const std::exception& ex) {
            // The call may have taken its own object away.
            Component* still = owner.get();
            log::error("timed call ", still ? still->typeName() : std::string("?"), ".", m->name, " on '",
                       still ? still->gameObject().name() : std::string("?"), "' failed: ", ex.what());
        }
    }
    for (const Key& k : later) queue_.push(k);
    later.clear();
}

void InvokeScheduler::clear() {
    entries_.clear();
    free_.clear();
    byOwner_.clear();
    while (!queue_.empty()) queue_.pop();  // keeps its room
    live_ = 0;
}

}  // namespace eng
