#pragma once
// The kind of a delivery mission.
#include <cstdint>

namespace lc {

enum class MissionType : int32_t {
    Time = 0,        // against the clock
    Damage = 1,      // against damage to the cargo
    TimeDamage = 2,  // both
    Bomb = 3,        // explosive cargo: one hard hit fails
    BombTime = 4,    // explosive cargo against the clock
};

inline bool hasTimer(MissionType t) {
    return t == MissionType::Time || t == MissionType::TimeDamage || t == MissionType::BombTime;
}
inline bool hasCargoHealth(MissionType t) { return t == MissionType::Damage || t == MissionType::TimeDamage; }
inline bool isExplosive(MissionType t) { return t == MissionType::Bomb || t == MissionType::BombTime; }

}  // namespace lc
