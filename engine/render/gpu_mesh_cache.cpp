#include "engine/render/gpu_mesh_cache.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/core/log.h"

namespace eng::render {

void GpuMeshCache::release(Entry& e) {
    glDeleteVertexArrays(1, &e.vao);
    glDeleteBuffers(1, &e.vbo);
    glDeleteBuffers(1, &e.ibo);
    if (e.cbo) glDeleteBuffers(1, &e.cbo);
    bytes_ -= e.bytes;
    e = {};
}

GpuMeshCache::~GpuMeshCache() { clear(); }

void GpuMeshCache::upload(Entry& e, const Mesh& mesh) {
    const std::vector<Vertex>* vertices = &mesh.vertices;
    std::vector<Vertex> blank;
    if (mesh.released()) {
        // Its vertices are gone (the cache was cleared under it): the indices must still land
        // inside the buffer, so it draws as nothing (every triangle at one point) instead.
        if (!reportedLost_) {
            log::error("renderer: mesh '", mesh.name(), "' let go of its vertices and was dropped here; it draws nothing");
            reportedLost_ = true;
        }
        blank.resize(mesh.vertexCount());
        vertices = &blank;
    }
    bytes_ -= e.bytes;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices->size() * sizeof(Vertex)), vertices->data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    e.bytes = vertices->size() * sizeof(Vertex) + mesh.indices.size() * sizeof(uint32_t);
    // Vertex colours when the mesh has them; otherwise the attribute's constant white.
    if (!mesh.colors.empty() && mesh.colors.size() == vertices->size()) {
        if (!e.cbo) glGenBuffers(1, &e.cbo);
        glBindBuffer(GL_ARRAY_BUFFER, e.cbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.colors.size() * sizeof(Color)), mesh.colors.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
        e.bytes += mesh.colors.size() * sizeof(Color);
    } else {
        glDisableVertexAttribArray(3);
    }
    bytes_ += e.bytes;
}

const GpuMeshCache::Entry& GpuMeshCache::get(const Mesh& mesh, uint64_t frame) {
    Entry& e = entries_[mesh.id()];
    e.lastUsed = frame;
    if (e.vao && e.version == mesh.version()) return e;
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    } else {
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    }
    upload(e, mesh);
    glBindVertexArray(0);
    e.version = mesh.version();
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
        const bool unused = e.isPinned ? e.pinned.expired() : e.lastUsed + keepFrames < frame;
        if (unused) {
            release(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::clear() {
    for (auto& kv : entries_) release(kv.second);
    entries_.clear();
}

}  // namespace eng::render
