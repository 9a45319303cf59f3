#pragma once
// A fixed triangle mesh for roads, ramps and terrain pieces; static world geometry only.
#include <vector>

#include "engine/physics/collider.h"

namespace eng {

class MeshCollider : public Collider {
public:
    static void describe(TypeBuilder<MeshCollider>& t);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    // Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return triangles_; }
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);

    bool buildShape(const Vec3& lossyScale, ColliderShape& out) const override;
    bool staticOnly() const override { return true; }

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace eng
