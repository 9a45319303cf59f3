#pragma once
// Triangle geometry in an object's local space. Front faces wind so that cross(b - a, c - a)
// points outwards (the renderer sets its front-face rule to match the left-handed world).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
};

// A run of indices drawn with one material slot.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    float radius() const { return glm::length(max - min) * 0.5f; }
};

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // Empty means one submesh over every index.
    std::vector<SubMesh> subMeshes;
    // Per-vertex colours multiplying the material's (merged scenery); empty: white.
    std::vector<Color> colors;

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int i) const;
    // How many indices it has, or had before they were let go (released()).
    size_t indexCount() const { return released_ ? releasedIndexCount_ : indices.size(); }
    size_t triangleCount() const { return indexCount() / 3; }

    // Call after editing vertices or indices: refreshes the bounds and tells the renderer to
    // upload the geometry again.
    void changed();
    const Bounds& bounds() const { return bounds_; }

    // Identity for the renderer's caches: unique per mesh, version rises with each change.
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

    // Every index in range and a whole number of triangles per submesh.
    bool valid(std::string* why = nullptr) const;

    // For geometry that never changes once drawn (merged scenery, tens of MB in the open world):
    // the renderer lets go of the vertices, colours and indices once it has uploaded them, so
    // they are held once, by the GL driver, instead of twice. Submeshes, counts and bounds stay.
    void dropAfterUpload();
    bool dropsAfterUpload() const { return alive_ != nullptr; }
    // Expires with the mesh: lets the renderer keep a dropped mesh's buffers exactly that long.
    std::weak_ptr<const void> lifetime() const { return alive_; }
    // True once the vertices were let go; vertexCount() still reports how many there were.
    bool released() const { return released_; }
    size_t vertexCount() const { return released_ ? releasedVertexCount_ : vertices.size(); }
    // The renderer's half of dropAfterUpload(), after the upload.
    void releaseVertices();

private:
    std::string name_;
    Bounds bounds_;
    std::shared_ptr<const bool> alive_;
    bool released_ = false;
    size_t releasedVertexCount_ = 0;
    size_t releasedIndexCount_ = 0;
    uint64_t id_;
    uint32_t version_ = 0;
};

using MeshRef = std::shared_ptr<const Mesh>;

}  // namespace eng
