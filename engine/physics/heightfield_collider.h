#pragma once
// Ground as a grid of heights: sample (x, z) sits at the object's position + (x, h, z) * cell
// size, so the grid spreads along the object's +x and +z. Static world geometry only.
#include <vector>

#include "engine/physics/collider.h"

namespace eng {

class HeightfieldCollider : public Collider {
public:
    static void describe(TypeBuilder<HeightfieldCollider>& t);

    int samplesX() const { return samplesX_; }
    int samplesZ() const { return samplesZ_; }
    // Metres between neighbouring samples.
    float cellSize() const { return cellSize_; }
    // Row by row: heights[z * samplesX + x], in metres.
    const std::vector<float>& heights() const { return heights_; }
    void setGrid(int samplesX, int samplesZ, float cellSize, std::vector<float> heights);

    bool buildShape(const Vec3& lossyScale, ColliderShape& out) const override;
    bool staticOnly() const override { return true; }

private:
    int samplesX_ = 2;
    int samplesZ_ = 2;
    float cellSize_ = 1;
    std::vector<float> heights_{0, 0, 0, 0};
};

}  // namespace eng
