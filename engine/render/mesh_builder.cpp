/*
 * Merges placed copies of meshes into one, gathering geometry per material slot. add() transforms
 * a part into its slot, with indices counted from that slot's first vertex; build() joins the
 * slots in order, one submesh each, and leaves the builder unchanged. A part's own submeshes and
 * colours are not carried over.
 */
#include "engine/render/mesh_builder.h"

#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

MeshBuilder& MeshBuilder::add(const Mesh& part, const Mat4& placement, int slot) {
    assert(slot >= 0);
    // Slots skipped over stay empty and still become submeshes without indices, so submesh numbers
    // match slot numbers.
    if (static_cast<size_t>(slot) >= slots_.size()) slots_.resize(static_cast<size_t>(slot) + 1);
    Slot& s = slots_[static_cast<size_t>(slot)];
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
    // the normal (1, 1, 0) turns towards (0.5, 1, 0).
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(placement)));
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0;
    const auto base = static_cast<uint32_t>(s.vertices.size());
    for (const Vertex& v : part.vertices) {
        Vertex out = v;
        out.position = Vec3(placement * Vec4(v.position, 1));
        out.normal = math::normalize(normalMat * v.normal);
        s.vertices.push_back(out);
    }
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
        // Mirroring reverses the winding, so two corners swap to keep the front outside: 0, 1, 2
        // becomes 0, 2, 1.
        if (mirrored)
            s.indices.insert(s.indices.end(), {base + a, base + c, base + b});
        else
            s.indices.insert(s.indices.end(), {base + a, base + b, base + c});
    }
    return *this;
}

MeshBuilder& MeshBuilder::add(const Mesh& part, const Vec3& position, const Quat& rotation, const Vec3& scale,
                              int slot) {
    const Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1), scale);
    return add(part, m, slot);
}

std::shared_ptr<Mesh> MeshBuilder::build(const std::string& name) const {
    auto mesh = std::make_shared<Mesh>(name);
    for (const Slot& s : slots_) {
        const auto base = static_cast<uint32_t>(mesh->vertices.size());
        const auto first = static_cast<uint32_t>(mesh->indices.size());
        mesh->vertices.insert(mesh->vertices.end(), s.vertices.begin(), s.vertices.end());
        // Shifts slot indices to the joined vertices: after a slot of 8 vertices, index 3 becomes
        // 11.
        for (uint32_t i : s.indices) mesh->indices.push_back(base + i);
        mesh->subMeshes.push_back({first, static_cast<uint32_t>(s.indices.size())});
    }
    mesh->changed();
    return mesh;
}

}  // namespace eng
