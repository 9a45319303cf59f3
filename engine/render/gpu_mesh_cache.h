#pragma once
// Vertex and index buffers of the meshes drawn lately, keyed by mesh identity; re-uploaded
// when a mesh changes, dropped when it has not been drawn for a while.
#include <cstdint>
#include <unordered_map>

#include "engine/render/mesh.h"

namespace eng::render {

class GpuMeshCache {
public:
    struct Entry {
        unsigned vao = 0, vbo = 0, ibo = 0, cbo = 0;  // cbo: vertex colours, when the mesh has them
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    ~GpuMeshCache();
    // Binds nothing; the caller binds entry.vao.
    const Entry& get(const Mesh& mesh, uint64_t frame);
    // Frees meshes not drawn since `frame - keepFrames`.
    void evict(uint64_t frame, uint64_t keepFrames = 300);
    void clear();
    size_t size() const { return entries_.size(); }

private:
    std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace eng::render
