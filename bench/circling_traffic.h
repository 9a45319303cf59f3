#pragma once
// The traffic of the physics benchmarks: 40 car-sized bodies, each driving a circle of 6 m radius
// round its own centre at 8 m/s, moved by setting their placement every step.
#include <cmath>

#include "engine/core/math.h"

namespace bench {

constexpr int kCars = 40;
inline const eng::Vec3 kCarSize{2, 1.5f, 4.5f};

inline eng::Vec3 carCentre(int i) { return {-100.0f + (i % 8) * 26, 0, 40.0f + (i / 8) * 18}; }
inline eng::Vec3 carAt(int i, double t) {
    const double a = t * 8 / 6 + i;
    return carCentre(i) + eng::Vec3(float(6 * std::cos(a)), 0.76f, float(6 * std::sin(a)));
}
inline eng::Quat carTurn(int i, double t) {
    const double a = t * 8 / 6 + i;
    return eng::math::lookRotation({float(-std::sin(a)), 0, float(std::cos(a))});
}

}  // namespace bench
