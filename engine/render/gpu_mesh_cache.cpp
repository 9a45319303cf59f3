/*
 * Uploads meshes into GL buffers on demand. get() finds the entry by mesh id and returns at once
 * when its version matches; otherwise it creates or rebinds the vertex array and runs upload(),
 * which calls uploadIndices(). Both write to the vertex array and buffers that get() has bound, so
 * they work only from there. Each path that reaches GL, the destructor included, needs the context
 * current.
 */
#include "engine/render/gpu_mesh_cache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/log.h"

namespace eng::render {

namespace {
// Compared with the element count of all three scratch vectors, not with bytes.
constexpr size_t kKeepScratch = 1 << 16;  // vertices
}  // namespace

// The total is lowered before the reset zeroes e.bytes; after it the entry holds no GL names to
// delete again.
void GpuMeshCache::release(Entry& e) {
    glDeleteVertexArrays(1, &e.vao);
    glDeleteBuffers(1, &e.vbo);
    glDeleteBuffers(1, &e.ibo);
    if (e.cbo) glDeleteBuffers(1, &e.cbo);
    bytes_ -= e.bytes;
    e = {};
}

GpuMeshCache::~GpuMeshCache() { clear(); }

// Each component becomes a signed 10-bit integer, x lowest: 1 gives 511, and -1 gives -511, which
// the mask stores as 513. The normal (0, 1, 0) packs to 511 << 10 = 523264. NaN and infinity count
// as 0, since they have no integer to round to.
uint32_t GpuMeshCache::packNormal(const Vec3& n) {
    auto bits = [](float v) {
        const float c = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        return static_cast<uint32_t>(static_cast<int32_t>(std::lround(c * 511.0f))) & 0x3ffu;
    };
    return bits(n.x) | bits(n.y) << 10 | bits(n.z) << 20;
}

namespace {
// 8 bits a channel, in memory order r, g, b, a; false when a channel lies outside 0..1 (the float
// colours are uploaded then).
bool packColors(const std::vector<Color>& colors, std::vector<uint32_t>& out) {
    out.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        const Color& c = colors[i];
        uint8_t b[4];
        const float f[4] = {c.r, c.g, c.b, c.a};
        for (int k = 0; k < 4; ++k) {
            // Negated so that NaN, which fails both comparisons, is refused too. `out` is then
            // only partly filled and upload() ignores it.
            if (!(f[k] >= 0.0f && f[k] <= 1.0f)) return false;
            b[k] = static_cast<uint8_t>(std::lround(f[k] * 255.0f));
        }
        std::memcpy(&out[i], b, sizeof b);
    }
    return true;
}
}  // namespace

void GpuMeshCache::upload(Entry& e, const Mesh& mesh) {
    const size_t count = mesh.vertexCount();
    packed_.resize(count);
    if (mesh.released()) {
        // Its vertices and indices are gone (the cache was cleared under it): it draws as
        // nothing (every triangle at one point) instead.
        if (!reportedLost_) {
            log::error("renderer: mesh '", mesh.name(), "' let go of its vertices and was dropped here; it draws nothing");
            reportedLost_ = true;
        }
        std::fill(packed_.begin(), packed_.end(), PackedVertex{});
    } else {
        for (size_t i = 0; i < count; ++i) {
            const Vertex& v = mesh.vertices[i];
            packed_[i] = {v.position, packNormal(v.normal), v.uv};
        }
    }
    // The old size leaves the total before e.bytes is overwritten, so a re-upload is not counted
    // twice. Three vertices and three 16-bit indices without colours count 72 + 6 = 78 bytes.
    bytes_ -= e.bytes;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(PackedVertex)), packed_.data(), GL_STATIC_DRAW);
    uploadIndices(e, mesh);
    e.bytes = count * sizeof(PackedVertex) + mesh.indexCount() * e.indexBytes;
    // Vertex colours when the mesh has them; otherwise the attribute's constant white.
    if (!mesh.colors.empty() && mesh.colors.size() == count) {
        if (!e.cbo) glGenBuffers(1, &e.cbo);
        // From here GL_ARRAY_BUFFER is the colour buffer, so the packed vertices must have been
        // uploaded already.
        glBindBuffer(GL_ARRAY_BUFFER, e.cbo);
        glEnableVertexAttribArray(3);
        if (packColors(mesh.colors, packedColors_)) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint32_t)), packedColors_.data(),
                         GL_STATIC_DRAW);
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(uint32_t), nullptr);
            e.bytes += count * sizeof(uint32_t);
        } else {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Color)), mesh.colors.data(),
                         GL_STATIC_DRAW);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
            e.bytes += count * sizeof(Color);
        }
    } else {
        // The vertex array remembers enabled attributes: a mesh that lost its colours would
        // otherwise go on reading the old colour buffer.
        glDisableVertexAttribArray(3);
    }
    bytes_ += e.bytes;
    // A big one-off upload (a merged tile) leaves no big scratch behind.
    if (packed_.capacity() > kKeepScratch) std::vector<PackedVertex>().swap(packed_);
    if (packedColors_.capacity() > kKeepScratch) std::vector<uint32_t>().swap(packedColors_);
    if (packedIndices_.capacity() > kKeepScratch) std::vector<uint16_t>().swap(packedIndices_);
}

void GpuMeshCache::uploadIndices(Entry& e, const Mesh& mesh) {
    const size_t count = mesh.indexCount();
    // The largest index picks the width for the whole buffer: 65535 still fits 16 bits, 65536
    // needs 32. A released mesh has no indices left, so this stays 0 and the 16-bit path fills in
    // the zeros.
    uint32_t highest = 0;
    for (uint32_t i : mesh.indices) highest = std::max(highest, i);
    // A mesh whose indices were let go uploads zeros: every triangle at its first corner.
    if (highest > 0xffffu) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint32_t)), mesh.indices.data(),
                     GL_STATIC_DRAW);
        e.indexType = GL_UNSIGNED_INT;
        e.indexBytes = sizeof(uint32_t);
        return;
    }
    packedIndices_.assign(count, 0);
    for (size_t i = 0; i < mesh.indices.size(); ++i) packedIndices_[i] = static_cast<uint16_t>(mesh.indices[i]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint16_t)), packedIndices_.data(),
                 GL_STATIC_DRAW);
    e.indexType = GL_UNSIGNED_SHORT;
    e.indexBytes = sizeof(uint16_t);
}

const GpuMeshCache::Entry& GpuMeshCache::get(const Mesh& mesh, uint64_t frame) {
    Entry& e = entries_[mesh.id()];
    e.lastUsed = frame;
    // Testing vao matters for a new entry: its version starts at 0, like that of a mesh never
    // changed, and would pass for uploaded.
    if (e.vao && e.version == mesh.version()) return e;
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                              reinterpret_cast<const void*>(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, sizeof(PackedVertex),
                              reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                              reinterpret_cast<const void*>(offsetof(PackedVertex, uv)));
    } else {
        // The vertex array brings its index buffer binding back with it, but not GL_ARRAY_BUFFER,
        // which has to be bound again.
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    }
    upload(e, mesh);
    glBindVertexArray(0);
    e.version = mesh.version();
    // Letting go leaves the mesh's version alone, so the next get() returns early instead of
    // uploading an emptied mesh.
    if (mesh.dropsAfterUpload()) {
        e.pinned = mesh.lifetime();
        e.isPinned = true;
        // Only a mesh made non-const can be marked (dropAfterUpload is non-const), so this is
        // no const object; letting go of its vertices changes nothing a drawer reads.
        const_cast<Mesh&>(mesh).releaseVertices();
    }
    return e;
}

void GpuMeshCache::evict(uint64_t frame, uint64_t keepFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // Adding to lastUsed avoids `frame - keepFrames`, which would wrap in the first frames.
        // With keepFrames at 300, an entry last used in frame 100 goes from frame 401 on.
        const bool unused = e.isPinned ? e.pinned.expired() : e.lastUsed + keepFrames < frame;
        if (unused) {
            release(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Pinned entries go too, so a released mesh drawn after this reaches upload() with nothing but its
// counts.
void GpuMeshCache::clear() {
    for (auto& kv : entries_) release(kv.second);
    entries_.clear();
}

}  // namespace eng::render
