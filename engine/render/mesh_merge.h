#pragma once
// Copies the triangles of one renderer's submesh into a merged mesh, placed and coloured, so
// that many still parts draw as one (StaticBatch for scenery, ObjectBatch for a vehicle).
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

// What surfaces must share, beyond their colours and texture repeats (both go in the
// vertices), to go in one merged submesh.
struct SurfaceKind {
    std::string texture;
    bool unlit = false, glow = false, seeThrough = false;

    static SurfaceKind of(const Material& m) { return {m.texture, m.unlit, m.glow, eng::seeThrough(m)}; }
    // The material of the merged submesh.
    Material material() const {
        Material m;
        m.color = Color(1, 1, 1, seeThrough && !glow ? kSeeThroughTint : 1);
        m.texture = texture;
        m.unlit = unlit;
        m.glow = glow;
        return m;
    }
    auto tie() const { return std::tie(texture, unlit, glow, seeThrough); }
    bool operator<(const SurfaceKind& o) const { return tie() < o.tie(); }
};

class MeshMerger {
public:
    // Appends submesh `sub` of `src` to `out`: positions and normals through `place`, the
    // material's colour (alpha included) and texture repeats in the vertices, so surfaces of one
    // texture at any scale share a call. A mirroring `place` keeps the faces facing out. Equal
    // corners of the source (the shapes give every triangle its own) become one merged vertex.
    void append(Mesh& out, const Mesh& src, const SubMesh& sub, const Mat4& place, const Material& material);

private:
    // For each vertex of `src`, the first vertex equal to it.
    const std::vector<uint32_t>& firstEqual(const Mesh& src);

    std::vector<int32_t> remap_;  // source vertex to merged vertex, -1 while unused
    struct Shared {
        uint32_t version = 0;
        std::vector<uint32_t> first;
    };
    std::unordered_map<uint64_t, Shared> shared_;  // by mesh id: the few shapes repeat thousands of times
};

}  // namespace eng
