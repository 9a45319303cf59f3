#pragma once
// A fingerprint of where a drive stands: the truck's and the cargo's positions and rotations
// (exact float bits), every mission's values and the saved values. Two runs that did the same
// thing give the same hash; the automation reads it as `state.hash`.
#include <cstdint>
#include <string>

namespace eng { class World; }

namespace lc {

class StateHash {
public:
    static uint64_t compute(const eng::World& world);
    static std::string hex(uint64_t hash);  // 16 lower-case hex digits
    // Registers the read-only class-wide value `state.hash` for the automation (idempotent).
    static void registerAutomation();
};

}  // namespace lc
