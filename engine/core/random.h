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
    // The whole generator, so a recorded run can continue from exactly where it was.
    struct State {
        uint64_t seed = 1;
        uint64_t s[4] = {};
    };
    State state() const { return {seed_, {s_[0], s_[1], s_[2], s_[3]}}; }
    void setState(const State& st) {
        seed_ = st.seed;
        for (int i = 0; i < 4; ++i) s_[i] = st.s[i];
    }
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
