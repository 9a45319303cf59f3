/*
 * Keeps a mesh's identity, version and bounds in step with its geometry. Edits are followed by
 * changed(); geometry marked with dropAfterUpload() can later be emptied by releaseVertices(),
 * after which the counts come from saved values and changed() must not be called.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace eng {
namespace {
std::atomic<uint64_t> gNextMeshId{1};
}

Mesh::Mesh() : id_(gNextMeshId++) {}
Mesh::Mesh(std::string name) : name_(std::move(name)), id_(gNextMeshId++) {}

SubMesh Mesh::subMesh(int i) const {
    if (subMeshes.empty()) {
        assert(i == 0);
        return {0, static_cast<uint32_t>(indexCount())};
    }
    assert(i >= 0 && i < static_cast<int>(subMeshes.size()));
    return subMeshes[static_cast<size_t>(i)];
}

void Mesh::changed() {
    assert(!released_ && "a mesh whose vertices were let go cannot change");
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        // Starting from the first vertex, not from zero, keeps the origin out of the box of a mesh
        // that lies away from it.
        Vec3 lo = vertices[0].position, hi = lo;
        for (const Vertex& v : vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        bounds_ = {lo, hi};
    }
    ++version_;
}

void Mesh::dropAfterUpload() {
    // A repeated call keeps the first token, so lifetimes already handed out do not expire early.
    if (!alive_) alive_ = std::make_shared<const bool>(true);
}

void Mesh::releaseVertices() {
    assert(dropsAfterUpload());
    if (released_) return;
    // Counts are saved before the vectors are emptied. Swapping with a temporary frees the memory,
    // which clear() would keep as capacity.
    releasedVertexCount_ = vertices.size();
    releasedIndexCount_ = indices.size();
    released_ = true;
    std::vector<Vertex>().swap(vertices);
    std::vector<Color>().swap(colors);
    std::vector<uint32_t>().swap(indices);
}

bool Mesh::valid(std::string* why) const {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    // What was let go after upload was checked before it.
    if (released_) return true;
    if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
    for (uint32_t i : indices)
        if (i >= vertexCount()) return fail("index " + std::to_string(i) + " past the vertices");
    for (const SubMesh& s : subMeshes) {
        if (s.indexCount % 3 != 0) return fail("submesh index count is not a multiple of 3");
        // Widened before adding: in 32 bits, 4294967295 + 3 would wrap to 2 and pass.
        if (static_cast<size_t>(s.firstIndex) + s.indexCount > indices.size()) return fail("submesh past the indices");
    }
    return true;
}

}  // namespace eng
