#pragma once
// Vertex and index buffers of the meshes drawn lately, keyed by mesh identity; re-uploaded
// when a mesh changes, dropped when it has not been drawn for a while. A mesh that lets go of its
// vertices after upload (Mesh::dropAfterUpload) cannot be uploaded again, so its buffers stay
// for as long as the mesh lives. The buffers hold a packed copy (normals in 10 bits a component,
// colours in 8 when they lie in 0..1, indices in 16 bits when they fit): 28 bytes a vertex
// instead of 48, in the driver's memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh.h"

namespace eng::render {

class GpuMeshCache {
public:
    struct Entry {
        unsigned vao = 0, vbo = 0, ibo = 0, cbo = 0;  // cbo: vertex colours, when the mesh has them
        // The index buffer's GL type: 16-bit where every index fits, which nearly every mesh does.
        unsigned indexType = 0;
        uint32_t indexBytes = 4;  // of one index
        uint32_t version = 0;
        uint64_t lastUsed = 0;
        size_t bytes = 0;                  // in the buffers
        std::weak_ptr<const void> pinned;  // a dropped mesh's lifetime: kept until it expires
        bool isPinned = false;
    };
    ~GpuMeshCache();
    // Binds nothing; the caller binds entry.vao.
    const Entry& get(const Mesh& mesh, uint64_t frame);
    // Frees meshes not drawn since `frame - keepFrames`.
    void evict(uint64_t frame, uint64_t keepFrames = 300);
    void clear();
    size_t size() const { return entries_.size(); }
    // Bytes of vertex, colour and index data in the buffers now.
    size_t bytes() const { return bytes_; }

    // The buffer layout: what a vertex takes there.
    struct PackedVertex {
        Vec3 position;
        uint32_t normal;  // GL_INT_2_10_10_10_REV, normalized
        Vec2 uv;
    };
    static uint32_t packNormal(const Vec3& n);
    // The byte offset of index `first` in the entry's index buffer (a draw call's pointer).
    static const void* indexOffset(const Entry& e, uint32_t first) {
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * e.indexBytes);
    }

private:
    void upload(Entry& e, const Mesh& mesh);
    void uploadIndices(Entry& e, const Mesh& mesh);
    void release(Entry& e);

    std::unordered_map<uint64_t, Entry> entries_;
    size_t bytes_ = 0;
    bool reportedLost_ = false;
    // Reused for each upload, so a steady frame that re-uploads allocates nothing.
    std::vector<PackedVertex> packed_;
    std::vector<uint32_t> packedColors_;
    std::vector<uint16_t> packedIndices_;
};

}  // namespace eng::render
