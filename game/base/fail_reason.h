#pragma once
// Why a delivery failed: the failure panel shows a text and an icon for each.
#include <cstdint>

namespace lc {

enum class FailReason : int32_t {
    Other = 0,           // ended from outside the rules (an automation call)
    TimeOut = 1,         // the clock ran out
    CargoLost = 2,       // the last item fell off the truck
    CargoDestroyed = 3,  // the cargo's health ran out
    Bomb = 4,            // a hard hit blew up the explosive load
    GaveUp = 5,          // the player sent the truck back to base
};

inline constexpr int32_t kFailReasonCount = 6;

}  // namespace lc
