#pragma once
// A few objects that take every drawing path once (lit and see-through meshes, shadows, flakes,
// glow and grading, panels and text), so that a renderer can have the driver build its shader
// variants before a scene needs them.
namespace eng {
class World;
}

namespace eng::render {

void buildWarmUpScene(World& world);

}  // namespace eng::render
