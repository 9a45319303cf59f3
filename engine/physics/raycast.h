#pragma once
// Ray casts against the running world's PhysicsSystem.
#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"

namespace eng {

class Collider;
class RigidBody;

namespace physics {

// Objects on this layer are skipped by default ray casts.
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr uint32_t kAllLayers = ~0u;

// What a ray may hit besides the layer mask. `ignoreBody` skips every collider of that body
// (a truck's wheel rays skip the truck); `accept` can refuse any further collider (its cargo).
struct RaycastFilter {
    uint32_t layerMask = kDefaultRaycastLayers;
    bool hitTriggers = false;
    const RigidBody* ignoreBody = nullptr;
    std::function<bool(const Collider&)> accept;
};

// Nearest hit along `direction` (any length but zero) within `maxDistance` metres. False when
// nothing is hit, and, after a log line, when the world has no PhysicsSystem.
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             const RaycastFilter& filter);

}  // namespace physics
}  // namespace eng
