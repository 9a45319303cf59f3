/*
 * Builds a static Bullet triangle mesh from indexed vertices. setMesh only stores the lists;
 * buildShape checks the indices, bakes the world scale into each corner, drops triangles with
 * almost no area and puts the rest in a bounding volume tree. A failed check logs and leaves out
 * untouched.
 */
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"

namespace eng {

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

bool MeshCollider::buildShape(const Vec3& lossyScale, ColliderShape& out) const {
    const std::string where = "MeshCollider on '" + gameObject().path() + "'";
    if (triangles_.empty() || triangles_.size() % 3 != 0) {
        log::error(where, ": ", triangles_.size(), " triangle indices, not a whole number of triangles");
        return false;
    }
    const int n = static_cast<int>(vertices_.size());
    // Checked up front, since the loop that builds the triangles subscripts vertices_ with no test
    // of its own.
    for (size_t i = 0; i < triangles_.size(); ++i)
        if (triangles_[i] < 0 || triangles_[i] >= n) {
            log::error(where, ": index ", triangles_[i], " at ", i, " names no vertex (", n, " vertices)");
            return false;
        }
    auto mesh = std::make_shared<btTriangleMesh>(true, false);
    int kept = 0;
    for (size_t i = 0; i < triangles_.size(); i += 3) {
        const Vec3 a = vertices_[size_t(triangles_[i])] * lossyScale;
        const Vec3 b = vertices_[size_t(triangles_[i + 1])] * lossyScale;
        const Vec3 c = vertices_[size_t(triangles_[i + 2])] * lossyScale;
        // Degenerate triangles only make Bullet's tree worse.
        if (glm::length(glm::cross(b - a, c - a)) < 1e-10f) continue;
        // A NaN corner makes the area comparison above false and so reaches this test, where one
        // bad term spoils the whole sum.
        if (!std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z + c.x + c.y + c.z)) {
            log::error(where, ": a vertex is not a number");
            return false;
        }
        // The last argument skips the search for equal vertices, so each triangle adds three of
        // its own.
        mesh->addTriangle(bt::vec(a), bt::vec(b), bt::vec(c), false);
        ++kept;
    }
    if (kept == 0) {
        log::error(where, ": every triangle has no area");
        return false;
    }
    // The shape refers to the mesh without owning it, so out.data must keep the mesh alive.
    out.shape.reset(new btBvhTriangleMeshShape(mesh.get(), true));
    out.data = mesh;
    out.offset = center() * lossyScale;
    return true;
}

}  // namespace eng
