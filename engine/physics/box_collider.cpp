#include "engine/physics/box_collider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"

namespace eng {

namespace {
// Thinner boxes than this (m) are thickened: Bullet cannot hold a flat box.
constexpr float kMinHalfExtent = 0.005f;
constexpr float kDefaultMargin = 0.04f;
}  // namespace

void BoxCollider::setSize(const Vec3& s) {
    size_ = s;
    shapeChanged();
}

bool BoxCollider::buildShape(const Vec3& lossyScale, ColliderShape& out) const {
    const Vec3 half = glm::abs(size_ * lossyScale) * 0.5f;
    if (!std::isfinite(half.x) || !std::isfinite(half.y) || !std::isfinite(half.z)) {
        log::error("BoxCollider on '", gameObject().path(), "' has an unusable size");
        return false;
    }
    const Vec3 h = glm::max(half, Vec3(kMinHalfExtent));
    auto* box = new btBoxShape(bt::vec(h));
    // The margin lies inside Bullet's boxes; keep it well within small ones.
    box->setMargin(std::min(kDefaultMargin, 0.25f * std::min({h.x, h.y, h.z})));
    out.shape.reset(box);
    out.offset = center() * lossyScale;
    return true;
}

}  // namespace eng
