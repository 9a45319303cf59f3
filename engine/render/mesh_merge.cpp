/*
 * Bakes placement and texture repeats into copied vertices, with the colour beside them, so that
 * many submeshes can go into one output mesh. append() asks firstEqual() which source vertices are
 * duplicates, copies each distinct one it needs, then writes the triangles through the remap
 * table. The duplicate tables are kept per mesh id for later calls on the same merger; the remap
 * table is filled anew on each call.
 */
#include "engine/render/mesh_merge.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace eng {

namespace {
// A vertex as a key: its eight floats, with -0 taken as 0 (they compare equal).
struct VertexKey {
    float f[8];
    explicit VertexKey(const Vertex& v)
        : f{v.position.x + 0.0f, v.position.y + 0.0f, v.position.z + 0.0f, v.normal.x + 0.0f,
            v.normal.y + 0.0f,   v.normal.z + 0.0f,   v.uv.x + 0.0f,       v.uv.y + 0.0f} {}
    bool operator==(const VertexKey& o) const {
        for (int i = 0; i < 8; ++i)
            if (!(f[i] == o.f[i])) return false;
        return true;
    }
};
struct VertexKeyHash {
    // Hashes bit patterns, which fits operator== only because the constructor turns -0 into +0:
    // equal keys must hash alike.
    size_t operator()(const VertexKey& k) const {
        size_t h = 1469598103934665603ull;
        for (float x : k.f) {
            uint32_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        return h;
    }
};
}  // namespace

const std::vector<uint32_t>& MeshMerger::firstEqual(const Mesh& src) {
    Shared& s = shared_[src.id()];
    if (s.first.size() == src.vertices.size() && s.version == src.version()) return s.first;
    s.version = src.version();
    s.first.resize(src.vertices.size());
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> seen;
    seen.reserve(src.vertices.size());
    // emplace() keeps an entry that is already there, so vertices A, B, A give 0, 1, 0.
    for (uint32_t i = 0; i < src.vertices.size(); ++i) s.first[i] = seen.emplace(VertexKey(src.vertices[i]), i).first->second;
    return s.first;
}

void MeshMerger::append(Mesh& out, const Mesh& src, const SubMesh& sub, const Mat4& place, const Material& material) {
    if (src.released()) return;  // a merged mesh already drawn: its vertices are in the driver only
    const glm::mat3 m3(place);
    // The inverse transpose keeps normals at right angles to their faces under uneven scale.
    const glm::mat3 normal = glm::transpose(glm::inverse(m3));
    const bool mirrored = glm::determinant(m3) < 0;
    // Only the vertices this submesh uses, each once.
    const std::vector<uint32_t>& first = firstEqual(src);
    remap_.assign(src.vertices.size(), -1);
    for (uint32_t i = 0; i < sub.indexCount; ++i) {
        const uint32_t v = first[src.indices[sub.firstIndex + i]];
        if (remap_[v] >= 0) continue;
        remap_[v] = static_cast<int32_t>(out.vertices.size());
        Vertex w = src.vertices[v];
        w.position = Vec3(place * Vec4(w.position, 1));
        w.normal = glm::normalize(normal * w.normal);
        w.uv *= material.textureScale;
        out.vertices.push_back(w);
        out.colors.push_back(material.color);
    }
    // A mirroring placement reverses the winding, so b and c swap places. One or two indices left
    // over at the end are dropped.
    for (uint32_t i = 0; i + 2 < sub.indexCount; i += 3) {
        const uint32_t a = first[src.indices[sub.firstIndex + i]], b = first[src.indices[sub.firstIndex + i + 1]],
                       c = first[src.indices[sub.firstIndex + i + 2]];
        out.indices.push_back(static_cast<uint32_t>(remap_[a]));
        out.indices.push_back(static_cast<uint32_t>(remap_[mirrored ? c : b]));
        out.indices.push_back(static_cast<uint32_t>(remap_[mirrored ? b : c]));
    }
}

}  // namespace eng
