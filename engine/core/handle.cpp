/*
 * Keeps a table of slots that turns a handle into an entity pointer, reusing freed slots and
 * telling old handles from new by generation.
 */
#include "engine/core/handle.h"

#include <cassert>
#include <vector>

namespace eng::registry {
namespace {
struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 1;
};
// Built on first call, so an entity constructed during static initialisation finds the table
// ready.
std::vector<Slot>& slots() {
    static std::vector<Slot> s(1);  // slot 0 stays empty
    return s;
}
std::vector<uint32_t>& freeList() {
    static std::vector<uint32_t> f;
    return f;
}
size_t gLive = 0;
}  // namespace

Handle add(Entity* e) {
    auto& s = slots();
    uint32_t index;
    if (!freeList().empty()) {
        index = freeList().back();
        freeList().pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].entity = e;
    ++gLive;
    return {index, s[index].generation};
}

void remove(Handle h) {
    auto& s = slots();
    assert(h.index < s.size() && s[h.index].generation == h.generation);
    s[h.index].entity = nullptr;
    // Handles given out earlier stop matching: once {5, 1} is removed, the slot's next entity gets
    // {5, 2} and get({5, 1}) returns null.
    ++s[h.index].generation;
    freeList().push_back(h.index);
    --gLive;
}

Entity* get(Handle h) {
    auto& s = slots();
    if (h.index == 0 || h.index >= s.size()) return nullptr;
    const Slot& slot = s[h.index];
    return slot.generation == h.generation ? slot.entity : nullptr;
}

size_t liveCount() { return gLive; }

}  // namespace eng::registry
