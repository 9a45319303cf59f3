#pragma once
// Shapes built in code, so trucks, cargo, traffic, buildings, trees and roads need no model
// files. Sizes in metres; every shape is centred on its bounding box except plane and terrain,
// which lie in the xz plane at y = 0. Faces are flat-shaded unless `smooth` says otherwise.
#include <functional>

#include "engine/render/mesh.h"

namespace eng::shapes {

Mesh box(const Vec3& size = {1, 1, 1});
// A box with its edges and corners cut off by `bevel` metres (clamped to fit).
Mesh bevelledBox(const Vec3& size = {1, 1, 1}, float bevel = 0.1f);
// Axis along y.
Mesh cylinder(float radius = 0.5f, float height = 1, int segments = 16, bool smooth = true);
// Base down, apex up, axis along y.
Mesh cone(float radius = 0.5f, float height = 1, int segments = 12);
// Latitude-longitude sphere; few segments give the low-poly look.
Mesh sphere(float radius = 0.5f, int segments = 10, int rings = 6, bool smooth = false);
// A ramp: full height at +z, nothing at -z, the slope facing up and back.
Mesh wedge(const Vec3& size = {1, 1, 1});
// Facing up; uv 0..1 over the whole plane.
Mesh plane(float width = 1, float depth = 1, int divisions = 1);
// A height field over width x depth metres with cellsX x cellsZ cells; `height(x, z)` in
// metres at local coordinates. Smooth normals from the height function itself.
Mesh terrain(float width, float depth, int cellsX, int cellsZ, const std::function<float(float, float)>& height);

}  // namespace eng::shapes
