/*
 * Computes easing curves from formulas and looks up their names. easeValue() is the way in: it
 * turns unknown numbers into Linear, answers for both ends itself and hands curve() only values
 * strictly between 0 and 1. The formulas therefore needn't be exact at the ends. easeFromInt()
 * guards the choice of curve and the index into the name table alike.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of equal steepness, each shifted to its own centre. The first reaches 1 at t =
// 1/2.75, about 0.36; the others dip to 0.75, 0.9375 and 0.984375 and meet at 1 in between,
// because n is d squared.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Shared in/out/in-out shapes of the power curves (quad to quint).
float powIn(float t, int n) { return std::pow(t, static_cast<float>(n)); }
// powIn() turned half round: 1 minus the in curve at 1 - t. For n = 2 and t = 0.25 this is 1 -
// 0.5625 = 0.4375.
float powOut(float t, int n) { return 1.0f - std::pow(1.0f - t, static_cast<float>(n)); }
float powInOut(float t, int n) {
    // The factor makes the first half end at 0.5, where the second begins: for n = 3 and t = 0.5,
    // 4 * 0.125 = 0.5.
    if (t < 0.5f) return std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n));
    return 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(n)) / 2.0f;
}

float curve(Ease e, float t) {
    constexpr float back = 1.70158f;           // about 10 % overshoot
    constexpr float backInOut = back * 1.525f;  // the same overshoot on each half
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return powIn(t, 2);
        case Ease::OutQuad: return powOut(t, 2);
        case Ease::InOutQuad: return powInOut(t, 2);
        case Ease::InCubic: return powIn(t, 3);
        case Ease::OutCubic: return powOut(t, 3);
        case Ease::InOutCubic: return powInOut(t, 3);
        case Ease::InQuart: return powIn(t, 4);
        case Ease::OutQuart: return powOut(t, 4);
        case Ease::InOutQuart: return powInOut(t, 4);
        case Ease::InQuint: return powIn(t, 5);
        case Ease::OutQuint: return powOut(t, 5);
        case Ease::InOutQuint: return powInOut(t, 5);
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return (1.0f - std::cos(kPi * t)) / 2.0f;
        // Tends to 2^-10, about 0.001, near the start; the exact 0 at t = 0 comes from
        // easeValue().
        case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        // The circle curves need t within 0..1, or the square root would get a negative number.
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce:
            // Each half is a whole bounce at double speed and half height. At t = 0.25,
            // outBounce(0.5) is 0.765625, so the result is about 0.117.
            return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
        // Negative until t = back / (back + 1), about 0.63: the value first pulls away from the
        // target.
        case Ease::InBack: return (back + 1.0f) * t * t * t - back * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (back + 1.0f) * u * u * u + back * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return u * u * ((backInOut + 1.0f) * u - backInOut) / 2.0f;
            }
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((backInOut + 1.0f) * u + backInOut) + 2.0f) / 2.0f;
        }
        case Ease::InElastic:
            // The sine repeats every 0.3 of the duration while the power of two swells it. The
            // 10.75 shift puts the sine at -1 when t = 1, so the curve ends on 1.
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
        case Ease::InOutElastic: {
            // A slower wave than the 3.0 of the other two. With the 11.125 shift the sine is -1 at
            // t = 0.5, so both halves meet at 0.5.
            const float w = 2.0f * kPi / 4.5f;
            if (t < 0.5f) return -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * w)) / 2.0f;
            return std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * w) / 2.0f + 1.0f;
        }
        case Ease::Spring:
            // Damped swing about the end; the (1 - t) factor lands it exactly on 1.
            return 1.0f - (1.0f - t) * std::cos(2.5f * kPi * t) * std::exp(-3.0f * t);
        case Ease::Shake: return std::sin(8.0f * kPi * t) * (1.0f - t);
        case Ease::Punch:
            // 1.19 lifts the first swing (at t = 0.15) to about 1.
            return 1.19f * std::sin(3.0f * kPi * t) * (1.0f - t);
    }
    // Every listed curve has returned by now; an Ease value without a case would behave as Linear.
    return t;
}

// Indexed by the enum's number, so the order must match the enum. A new curve needs its name here
// and a larger kEaseCount; a forgotten name would compile and read as empty.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InQuad",     "OutQuad",      "InOutQuad",  "InCubic",   "OutCubic",    "InOutCubic",
    "InQuart",   "OutQuart",   "InOutQuart",   "InQuint",    "OutQuint",  "InOutQuint",  "InSine",
    "OutSine",   "InOutSine",  "InExpo",       "OutExpo",    "InOutExpo", "InCirc",      "OutCirc",
    "InOutCirc", "InBounce",   "OutBounce",    "InOutBounce", "InBack",   "OutBack",     "InOutBack",
    "InElastic", "OutElastic", "InOutElastic", "Spring",     "Shake",     "Punch",
};

}  // namespace

Ease easeFromInt(int value) {
    return value >= 0 && value < kEaseCount ? static_cast<Ease>(value) : Ease::Linear;
}

float easeValue(Ease ease, float t) {
    // Done first because an Ease can hold any int, and the end test below depends on which curve
    // it is.
    ease = easeFromInt(static_cast<int>(ease));
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return ease == Ease::Shake || ease == Ease::Punch ? 0.0f : 1.0f;
    return curve(ease, t);
}

std::string_view easeName(Ease ease) { return kNames[static_cast<size_t>(easeFromInt(static_cast<int>(ease)))]; }

}  // namespace eng
