#pragma once
// Puts several shapes together into one mesh, each part in a material slot, so that a truck
// (cab, bed, wheels) is one renderer with a few materials.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

class MeshBuilder {
public:
    // Appends `part` placed by `placement` (a mirroring placement is allowed).
    MeshBuilder& add(const Mesh& part, const Mat4& placement, int slot = 0);
    MeshBuilder& add(const Mesh& part, const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0),
                     const Vec3& scale = {1, 1, 1}, int slot = 0);
    // One submesh per slot up to the highest slot used; unused slots are empty.
    std::shared_ptr<Mesh> build(const std::string& name) const;

private:
    struct Slot {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
    };
    std::vector<Slot> slots_;
};

}  // namespace eng
