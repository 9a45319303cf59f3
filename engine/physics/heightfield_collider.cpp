/*
 * Turns a grid of height samples into a Bullet terrain shape. setGrid stores the samples unchecked
 * and asks for a rebuild; buildShape later validates them, scales a copy and finds its height
 * range. A failed check logs and returns with out untouched.
 */
#include "engine/physics/heightfield_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng {

void HeightfieldCollider::setGrid(int samplesX, int samplesZ, float cellSize, std::vector<float> heights) {
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    shapeChanged();
}

bool HeightfieldCollider::buildShape(const Vec3& lossyScale, ColliderShape& out) const {
    const std::string where = "HeightfieldCollider on '" + gameObject().path() + "'";
    if (samplesX_ < 2 || samplesZ_ < 2) {
        log::error(where, ": needs at least 2 x 2 samples, has ", samplesX_, " x ", samplesZ_);
        return false;
    }
    // Written as a negation so that NaN is refused too.
    if (!(cellSize_ > 0)) {
        log::error(where, ": cell size ", cellSize_, " m is not above 0");
        return false;
    }
    const size_t count = size_t(samplesX_) * size_t(samplesZ_);
    if (heights_.size() != count) {
        log::error(where, ": ", heights_.size(), " heights for ", samplesX_, " x ", samplesZ_, " samples");
        return false;
    }
    // Bullet keeps a pointer to the samples, not a copy, so out.data must hold this vector for as
    // long as the shape lives.
    auto heights = std::make_shared<std::vector<float>>(heights_);
    float lo = INFINITY, hi = -INFINITY;
    for (float& h : *heights) {
        if (!std::isfinite(h)) {
            log::error(where, ": a height is not a number");
            return false;
        }
        // The y scale goes into the samples themselves, so the local scaling below leaves y at 1.
        h *= lossyScale.y;
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    auto* shape = new btHeightfieldTerrainShape(samplesX_, samplesZ_, heights->data(), lo, hi, 1, false);
    // Three samples 2 m apart at scale 1 span 4 m, so the offset below adds 2 m in x to bring
    // sample 0 back to the collider's centre.
    const float sx = cellSize_ * std::fabs(lossyScale.x), sz = cellSize_ * std::fabs(lossyScale.z);
    shape->setLocalScaling(btVector3(sx, 1, sz));
    shape->buildAccelerator();
    out.shape.reset(shape);
    out.data = heights;
    // Bullet centres the grid on its origin, halfway up its height range.
    out.offset = center() * lossyScale + Vec3((samplesX_ - 1) * sx * 0.5f, (lo + hi) * 0.5f, (samplesZ_ - 1) * sz * 0.5f);
    return true;
}

}  // namespace eng
