#pragma once
// Easing curves for tweens: each maps the fraction of a tween's duration (0..1) to the fraction of
// the way from its start value to its end value.
//
// The numbers are stored in content files, so they never change; new curves go at the end. A
// number outside the set means Linear.
#include <string_view>

namespace eng {

enum class Ease : int {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InQuart = 7,
    OutQuart = 8,
    InOutQuart = 9,
    InQuint = 10,
    OutQuint = 11,
    InOutQuint = 12,
    InSine = 13,
    OutSine = 14,
    InOutSine = 15,
    InExpo = 16,
    OutExpo = 17,
    InOutExpo = 18,
    InCirc = 19,
    OutCirc = 20,
    InOutCirc = 21,
    InBounce = 22,
    OutBounce = 23,
    InOutBounce = 24,
    InBack = 25,
    OutBack = 26,
    InOutBack = 27,
    InElastic = 28,
    OutElastic = 29,
    InOutElastic = 30,
    Spring = 31,  // overshoots by about a fifth, then settles on the end value
    Shake = 32,   // four swings either side of the start, dying away to the start
    Punch = 33,   // one swing out towards the end value (about 1), smaller swings back to the start
};

constexpr int kEaseCount = 34;

// The curve a stored number names; Linear for any number outside the set.
Ease easeFromInt(int value);
// Eased fraction at `t` (clamped to 0..1). Every curve gives 0 at t = 0; at t = 1 every curve
// gives 1 except Shake and Punch, which return to 0. Back, Elastic and Spring leave 0..1 on the way.
float easeValue(Ease ease, float t);
// "InOutSine" etc.; "Linear" for a number outside the set.
std::string_view easeName(Ease ease);

}  // namespace eng
