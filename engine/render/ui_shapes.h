#pragma once
// The icons an Image draws in code when its sprite names one: "circle", "ring", "triangle",
// "arrow" (points up), "star", "pause", "play", "pin" (map pin), "camera", "bulb" (light),
// "cargo" (a crate), "fuel" (a can), "cross", "check", "horn"; the driving controls'
// "arrowLeft", "arrowRight", "pedalGas", "pedalBrake", "handbrake" (a lever); the boosters'
// "wrench", "clock", "gauge". Each is a few parts in a box from
// (-1, -1) to (1, 1), y up, drawn in one colour and fitted into the widget keeping its shape.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng::render {

struct UiShapePart {
    enum class Kind { Box, Triangle };
    Kind kind = Kind::Box;
    // Box: a centre, b half size, radius and ring width (0: filled) in the same units.
    // Triangle: corners a, b, c.
    Vec2 a{0, 0}, b{0, 0}, c{0, 0};
    float radius = 0, ring = 0;
};

class UiShapes {
public:
    // The parts of a built-in icon; nullptr for any other name.
    static const std::vector<UiShapePart>* find(const std::string& name);
    static std::vector<std::string> names();
};

}  // namespace eng::render
