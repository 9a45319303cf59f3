#pragma once
// The one seeded generator of the game: the same seed gives the same draws on every machine
// (no standard-library distributions, whose results differ between implementations).
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }
    uint64_t next();
    // Integer in lo..hi-1 (half open); lo when the range is empty.
    int range(int lo, int hiExclusive);
    // Float in lo..hi, both ends included.
    float range(float lo, float hi);
    // Float in 0..1, both ends included.
    float value();

private:
    uint64_t seed_ = 1;
    uint64_t s_[4] = {};
};

}  // namespace eng
