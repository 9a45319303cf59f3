#include "engine/render/mesh_merge.h"

#include <cmath>

namespace eng {

void MeshMerger::append(Mesh& out, const Mesh& src, const SubMesh& sub, const Mat4& place, const Material& material) {
    const glm::mat3 m3(place);
    const glm::mat3 normal = glm::transpose(glm::inverse(m3));
    const bool mirrored = glm::determinant(m3) < 0;
    // Only the vertices this submesh uses, each once.
    remap_.assign(src.vertices.size(), -1);
    for (uint32_t i = 0; i < sub.indexCount; ++i) {
        const uint32_t v = src.indices[sub.firstIndex + i];
        if (remap_[v] >= 0) continue;
        remap_[v] = static_cast<int32_t>(out.vertices.size());
        Vertex w = src.vertices[v];
        w.position = Vec3(place * Vec4(w.position, 1));
        w.normal = glm::normalize(normal * w.normal);
        w.uv *= material.textureScale;
        out.vertices.push_back(w);
        out.colors.push_back(material.color);
    }
    for (uint32_t i = 0; i + 2 < sub.indexCount; i += 3) {
        const uint32_t a = src.indices[sub.firstIndex + i], b = src.indices[sub.firstIndex + i + 1],
                       c = src.indices[sub.firstIndex + i + 2];
        out.indices.push_back(static_cast<uint32_t>(remap_[a]));
        out.indices.push_back(static_cast<uint32_t>(remap_[mirrored ? c : b]));
        out.indices.push_back(static_cast<uint32_t>(remap_[mirrored ? b : c]));
    }
}

}  // namespace eng
