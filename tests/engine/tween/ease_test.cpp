/*
 * Checks the easing curves by evaluating them at chosen or swept fractions. Some tests run through
 * the curves by number, others through families whose in, out and in-out forms lie next to each
 * other in the enum. Together they pin the end values, known points, symmetry, monotony, the shape
 * of the springy curves, and what happens to unknown curve numbers and to fractions outside 0 to
 * 1.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using eng::Ease;
using eng::easeValue;

namespace {

// There is no range check, so tests can also build values outside the set.
Ease at(int i) { return static_cast<Ease>(i); }
std::string name(Ease e) { return std::string(eng::easeName(e)); }
// These two swing about the start and come back to it, so their end value is 0 instead of 1.
bool returnsToStart(Ease e) { return e == Ease::Shake || e == Ease::Punch; }

// The first of each family's in / out / in-out triple.
constexpr Ease kFamilies[] = {Ease::InQuad, Ease::InCubic, Ease::InQuart, Ease::InQuint,  Ease::InSine,
                              Ease::InExpo, Ease::InCirc,  Ease::InBounce, Ease::InBack, Ease::InElastic};

// Relies on the enum order in, out, in-out: with InSine at 13, steps of 1 and 2 give 14 for
// OutSine and 15 for InOutSine.
Ease next(Ease e, int k) { return at(static_cast<int>(e) + k); }

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneOrBackAtZero) {
    for (int i = 0; i < eng::kEaseCount; ++i) {
        const Ease e = at(i);
        // The ends are compared exactly, because an animation must land on its end value without a
        // rounding remainder.
        EXPECT_EQ(easeValue(e, 0.0f), 0.0f) << name(e);
        EXPECT_EQ(easeValue(e, 1.0f), returnsToStart(e) ? 0.0f : 1.0f) << name(e);
        // Values just inside the ends lie near them: the formulas themselves meet the ends.
        EXPECT_NEAR(easeValue(e, 1e-4f), 0.0f, 0.02f) << name(e);
        // The tolerance leaves room for steep ends: InCirc at 0.9999 is about 1 - sqrt(0.0002) =
        // 0.986, which is 0.014 short of 1.
        EXPECT_NEAR(easeValue(e, 1.0f - 1e-4f), returnsToStart(e) ? 0.0f : 1.0f, 0.02f) << name(e);
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.0625 = 0.125; InExpo
    // at 0.5 is 2 to the power -5, or 1/32; InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. OutBounce
    // at 0.5 lies in its second arc: 7.5625 * (0.5 - 1.5 / 2.75) squared + 0.75 = 0.765625. InBack
    // at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, so it dips below the start.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // first touch down
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.15f, 1.0f + std::pow(2.0f, -1.5f)},  // first crest
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(easeValue(c.ease, c.t), c.expected, 1e-5f) << name(c.ease) << " at " << c.t;
}

// Out is In turned about the centre; for all but back and elastic, whose in-out halves use their
// own constants, in-out is In squeezed into the first half and Out into the second.
TEST(Ease, FamiliesAreMirrorImages) {
    for (Ease in : kFamilies) {
        const Ease out = next(in, 1), inOut = next(in, 2);
        const bool squeezed = in != Ease::InBack && in != Ease::InElastic;
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            // For quad at t = 0.25: 1 - In(0.75) = 1 - 0.5625 = 0.4375, which is Out(0.25).
            EXPECT_NEAR(easeValue(out, t), 1.0f - easeValue(in, 1.0f - t), 1e-4f) << name(out) << " at " << t;
            if (!squeezed) continue;
            // For quad, t = 0.25 gives In(0.5) / 2 = 0.125 and t = 0.75 gives 0.5 + Out(0.5) / 2 =
            // 0.875, the same as in the table of known points.
            const float expected =
                t < 0.5f ? easeValue(in, 2 * t) / 2 : 0.5f + easeValue(out, 2 * t - 1) / 2;
            EXPECT_NEAR(easeValue(inOut, t), expected, 1e-4f) << name(inOut) << " at " << t;
        }
        // Every in-out curve is continuous where its halves meet.
        EXPECT_NEAR(easeValue(inOut, 0.499999f), easeValue(inOut, 0.500001f), 0.01f) << name(inOut);
    }
}

TEST(Ease, PowerSineExpoAndCircCurvesNeverTurnBack) {
    for (Ease in : {Ease::InQuad, Ease::InCubic, Ease::InQuart, Ease::InQuint, Ease::InSine, Ease::InExpo,
                    Ease::InCirc})
        for (int k = 0; k < 3; ++k) {
            const Ease e = next(in, k);
            float last = 0;
            for (int i = 1; i <= 200; ++i) {
                const float v = easeValue(e, i / 200.0f);
                // Each sample is compared with the one before it; the small slack absorbs float
                // rounding where a curve is almost flat.
                EXPECT_GE(v, last - 1e-6f) << name(e) << " at " << i / 200.0f;
                last = v;
            }
        }
}

TEST(Ease, SpringPunchAndShakeShapes) {
    float springMax = 0, punchMax = 0, punchMin = 0, shakeMax = 0, shakeMin = 0;
    // Sampling 1001 points is fine enough to catch the peaks, which are then compared with loose
    // bounds and not with exact values.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        springMax = std::max(springMax, easeValue(Ease::Spring, t));
        punchMax = std::max(punchMax, easeValue(Ease::Punch, t));
        punchMin = std::min(punchMin, easeValue(Ease::Punch, t));
        shakeMax = std::max(shakeMax, easeValue(Ease::Shake, t));
        shakeMin = std::min(shakeMin, easeValue(Ease::Shake, t));
    }
    EXPECT_GT(springMax, 1.05f);                               // overshoots...
    EXPECT_NEAR(easeValue(Ease::Spring, 0.9f), 1.0f, 0.02f);   // ...and has settled near the end
    EXPECT_NEAR(punchMax, 1.0f, 0.02f);                        // swings out to about the end value
    EXPECT_LT(punchMin, -0.1f);                                // and back past the start
    EXPECT_GT(shakeMax, 0.8f);
    EXPECT_LT(shakeMin, -0.8f);
    // Both die away: late swings are small.
    EXPECT_LT(std::abs(easeValue(Ease::Shake, 0.94f)), 0.1f);
    EXPECT_LT(std::abs(easeValue(Ease::Punch, 0.95f)), 0.1f);
}

TEST(Ease, NumbersOutsideTheSetMeanLinear) {
    // One below the first number, one past the last, and one far outside.
    for (int bad : {-1, eng::kEaseCount, 1000}) {
        EXPECT_EQ(eng::easeFromInt(bad), Ease::Linear);
        // The raw cast skips easeFromInt, so easeValue has to handle an unknown number by itself.
        EXPECT_FLOAT_EQ(easeValue(at(bad), 0.3f), 0.3f) << bad;
        EXPECT_EQ(name(at(bad)), "Linear");
    }
    // Stored numbers keep their meaning.
    EXPECT_EQ(eng::easeFromInt(13), Ease::InSine);
    // Adding a curve in front of these would shift their numbers and fail here.
    EXPECT_EQ(eng::easeFromInt(15), Ease::InOutSine);
    EXPECT_EQ(eng::easeFromInt(33), Ease::Punch);
    EXPECT_EQ(name(Ease::InOutSine), "InOutSine");
}

TEST(Ease, FractionsOutsideZeroToOneAreClamped) {
    for (int i = 0; i < eng::kEaseCount; ++i) {
        EXPECT_EQ(easeValue(at(i), -0.5f), easeValue(at(i), 0.0f)) << name(at(i));
        EXPECT_EQ(easeValue(at(i), 1.5f), easeValue(at(i), 1.0f)) << name(at(i));
        // Comparisons with NaN are false, so a plain clamp can let it through; the result must be
        // 0 even so, or the NaN would spread into whatever is animated.
        EXPECT_EQ(easeValue(at(i), NAN), 0.0f) << name(at(i));
    }
}
