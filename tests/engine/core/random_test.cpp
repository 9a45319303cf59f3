// The seeded generator: repeatable, half-open integer ranges, closed float ranges.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/random.h"

using eng::Random;

namespace {

TEST(RandomDraws, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<uint64_t> sa, sb, sc;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.next());
        sb.push_back(b.next());
        sc.push_back(c.next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);

    // Re-seeding starts the sequence over, across every kind of draw.
    a.setSeed(7);
    std::vector<float> first;
    // Odd steps draw a float and even steps an integer from 0 to 8, so both kinds advance the same
    // state. The integers are small enough for a float to hold exactly, which lets one vector keep
    // both.
    for (int i = 0; i < 50; ++i) first.push_back(i % 2 ? a.range(0.0f, 5.0f) : static_cast<float>(a.range(0, 9)));
    a.setSeed(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(first[static_cast<size_t>(i)], i % 2 ? a.range(0.0f, 5.0f) : static_cast<float>(a.range(0, 9)));
    EXPECT_EQ(a.seed(), 7u);

    // Seed 0 is as good a seed as any.
    Random zero(0);
    // Fails if seed 0 leaves the generator stuck on a single value.
    EXPECT_NE(zero.next(), zero.next());
}

TEST(RandomDraws, IntegerRangeIsHalfOpen) {
    struct Case {
        int lo, hi;
    };
    Random r(3);
    for (Case c : {Case{0, 2}, Case{0, 10}, Case{-5, 5}, Case{-3, -1}, Case{100, 101}, Case{INT_MIN, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        // Widened before subtracting, because INT_MAX - INT_MIN is 4294967295 and would overflow
        // an int.
        const long long span = static_cast<long long>(c.hi) - c.lo;
        // Hits are counted per value only for spans up to 64. For the widest case the vector stays
        // empty and just the bounds are checked.
        std::vector<int> seen(span <= 64 ? static_cast<size_t>(span) : 0, 0);
        for (int i = 0; i < 5000; ++i) {
            const int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            if (!seen.empty()) ++seen[static_cast<size_t>(v - c.lo)];
        }
        // Slot k stands for lo + k: in -3..-1 the slots 0 and 1 are -3 and -2. With ten values,
        // 5000 draws give about 500 hits each.
        for (size_t k = 0; k < seen.size(); ++k) EXPECT_GT(seen[k], 0) << "value " << c.lo + static_cast<int>(k);
    }
    // An empty or reversed range gives its low end.
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(9, 2), 9);
}

TEST(RandomDraws, FloatRangeIsClosed) {
    Random r(11);
    // Both ends come out, and nothing beyond them.
    bool sawZero = false, sawOne = false;
    // Exact ends are rare, so up to 268435456 draws are allowed, and the loop stops once both have
    // been seen.
    for (long i = 0; i < (1L << 28) && !(sawZero && sawOne); ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sawZero |= v == 0.0f;
        sawOne |= v == 1.0f;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);

    struct Case {
        float lo, hi;
    };
    for (Case c : {Case{0.1f, 0.3f}, Case{-1, 1}, Case{5, 5}, Case{1e6f, 1e6f + 1}, Case{-0.7f, -0.2f}, Case{3, 1}}) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        // The last case is reversed, so 3..1 is checked as 1..3.
        const float a = std::min(c.lo, c.hi), b = std::max(c.lo, c.hi);
        // Each starts at the opposite end, so the draws pull them outwards.
        float least = b, most = a;
        for (int i = 0; i < 20000; ++i) {
            const float v = r.range(c.lo, c.hi);
            ASSERT_GE(v, a);
            ASSERT_LE(v, b);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // The draws must come within 1% of the width of each end, 0.02 for -1..1. For 5..5 the
        // width is 0, so every draw must be exactly 5.
        EXPECT_LE(least - a, (b - a) * 0.01f);
        EXPECT_LE(b - most, (b - a) * 0.01f);
    }
}

}  // namespace
