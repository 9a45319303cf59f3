#pragma once
// Timed invocations of components' operations by name, on game time (the "StartTimer",
// "CheckCargo" kind). They outlive disabling and deactivation and end when cancelled or when
// their component goes.
#include <cstdint>
#include <queue>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"

namespace eng {

class Component;
struct MethodInfo;

class InvokeScheduler {
public:
    InvokeScheduler();
    // `delay` 0 means the next due pass; a repeating entry then recurs every `period`.
    void add(Component& owner, const MethodInfo& method, double now, double delay, double period,
             bool repeating);
    void cancel(Component& owner, std::string_view name);
    void cancelAll(Component& owner);
    bool isInvoking(const Component& owner, std::string_view name) const;
    bool isInvoking(const Component& owner) const;
    // Runs every entry due at `now` that was scheduled before this pass began.
    void run(double now);
    size_t pending() const { return live_; }
    void clear();

private:
    struct Entry {
        Ref<Component> owner;
        const MethodInfo* method = nullptr;
        double due = 0;
        double period = 0;
        uint64_t seq = 0;
        uint32_t generation = 0;
        bool repeating = false;
        bool alive = false;
        uint32_t ownerIndex() const { return owner.handle().index; }
    };
    struct Key {
        double due;
        uint64_t seq;
        uint32_t index;
        uint32_t generation;
        bool operator>(const Key& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void kill(uint32_t index);
    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    std::unordered_map<uint32_t, std::vector<uint32_t>> byOwner_;  // owner's handle slot -> entries
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> queue_;
    std::vector<Key> later_;  // kept for its capacity
    uint64_t nextSeq_ = 1;
    size_t live_ = 0;
};

}  // namespace eng
