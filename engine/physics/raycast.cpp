/*
 * Passes free-standing ray casts to the current world's PhysicsSystem. The mask form packs its
 * arguments into a filter and calls the filter form, so the lookup and its error live in one
 * place.
 */
#include "engine/physics/raycast.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace eng::physics {

bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             const RaycastFilter& filter) {
    // hasCurrent() is asked first, so current() is called only when there is a world.
    PhysicsSystem* sys = World::hasCurrent() ? World::current().system<PhysicsSystem>() : nullptr;
    if (!sys) {
        log::error("raycast: the world has no PhysicsSystem");
        return false;
    }
    return sys->raycast(origin, direction, maxDistance, hit, filter);
}

bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
             bool hitTriggers) {
    RaycastFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = hitTriggers;
    return raycast(origin, direction, maxDistance, hit, filter);
}

}  // namespace eng::physics
