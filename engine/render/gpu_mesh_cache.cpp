#include "engine/render/gpu_mesh_cache.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace eng::render {
namespace {
void release(GpuMeshCache::Entry& e) {
    glDeleteVertexArrays(1, &e.vao);
    glDeleteBuffers(1, &e.vbo);
    glDeleteBuffers(1, &e.ibo);
    if (e.cbo) glDeleteBuffers(1, &e.cbo);
    e = {};
}
}  // namespace

GpuMeshCache::~GpuMeshCache() { clear(); }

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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Vertex colours when the mesh has them; otherwise the attribute's constant white.
    if (!mesh.colors.empty() && mesh.colors.size() == mesh.vertices.size()) {
        if (!e.cbo) glGenBuffers(1, &e.cbo);
        glBindBuffer(GL_ARRAY_BUFFER, e.cbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.colors.size() * sizeof(Color)), mesh.colors.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
    } else {
        glDisableVertexAttribArray(3);
    }
    glBindVertexArray(0);
    e.version = mesh.version();
    return e;
}

void GpuMeshCache::evict(uint64_t frame, uint64_t keepFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastUsed + keepFrames < frame) {
            release(it->second);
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
