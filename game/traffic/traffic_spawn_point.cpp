/*
 * Keeps a circuit point supplied with at most one car of its own at a time. CheckAI repeats on a
 * timer until the camera is in the ring around the point and the spot is free; it then spawns a
 * random template, hands it the circuit, the waypoint index and itself, and stops. The car's
 * culler calls CheckAI again after the despawn. The first point to start in a scene also fills the
 * pool for all of them.
 */
#include "game/traffic/traffic_spawn_point.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/raycast.h"
#include "engine/pool/object_pool.h"
#include "engine/render/camera.h"
#include "game/missions/game_manager.h"
#include "game/base/scene_context.h"
#include "game/missions/spawn_manager.h"
#include "game/traffic/traffic_car.h"

namespace lc {

int TrafficSpawnPoint::spawnCount = 0;
// Starts at a huge value so that the first spawn's distance replaces it; 1e9 means nothing has
// spawned yet.
float TrafficSpawnPoint::nearestSpawnDistance = 1e9f;

namespace {

// Adds up count over the level's car templates, and gives 0 without a world, level settings or a
// pool. A template listed twice is counted twice.
template <class F>
int countTraffic(F count) {
    const GameManager* gm = GameManager::myGameManager();
    eng::ObjectPool* pool = eng::World::hasCurrent() ? eng::World::current().system<eng::ObjectPool>() : nullptr;
    if (!gm || !pool) return 0;
    int n = 0;
    for (const eng::PrefabRef& p : gm->carAIPrefabs) n += static_cast<int>(count(*pool, p));
    return n;
}

}  // namespace

int TrafficSpawnPoint::poolSize() {
    return countTraffic([](eng::ObjectPool& pool, const eng::PrefabRef& p) { return pool.totalCount(p); });
}

int TrafficSpawnPoint::activeCars() {
    return countTraffic([](eng::ObjectPool& pool, const eng::PrefabRef& p) {
        // Cars out on the road are those made less those waiting: 12 made with 9 inactive gives 3.
        return pool.totalCount(p) - pool.inactiveCount(p);
    });
}

void TrafficSpawnPoint::describe(eng::TypeBuilder<TrafficSpawnPoint>& t) {
    t.field("myTransform", &TrafficSpawnPoint::myTransform);
    t.field("playerTransform", &TrafficSpawnPoint::playerTransform);
    t.field("carAI", &TrafficSpawnPoint::carAI);
    t.field("activeAI", &TrafficSpawnPoint::activeAI);
    t.field("carAISpawnDistance", &TrafficSpawnPoint::carAISpawnDistance);
    t.field("carAIDepawnDistance", &TrafficSpawnPoint::carAIDepawnDistance);
    t.field("d", &TrafficSpawnPoint::d);
    t.readOnly("spawnedCar", [](const TrafficSpawnPoint& p) { return p.spawnedCar; });
    t.method("CheckAI", &TrafficSpawnPoint::CheckAI);
    t.staticField("spawnCount", &TrafficSpawnPoint::spawnCount);
    t.staticField("nearestSpawnDistance", &TrafficSpawnPoint::nearestSpawnDistance);
    t.staticProperty("poolSize", [] { return TrafficSpawnPoint::poolSize(); });
    t.staticProperty("activeCars", [] { return TrafficSpawnPoint::activeCars(); });
    t.method("FreeSpot", &TrafficSpawnPoint::FreeSpot);
}

// One second of delay per 250 m, held to 0.25..10 s: 500 m gives 2 s, 50 m gives 0.2 and is raised
// to 0.25, and the 1e9 used without a camera gives 10.
float TrafficSpawnPoint::RecheckDelay(float distance) { return std::clamp(distance / 250.0f, 0.25f, 10.0f); }

void TrafficSpawnPoint::onStart() {
    if (const GameManager* gm = GameManager::myGameManager()) {
        carAISpawnDistance = gm->spawnDistance;
        carAIDepawnDistance = gm->despawnDistance;
    }
    myTransform = &transform();
    if (eng::Camera* cam = eng::Camera::main()) playerTransform = &cam->transform();
    // Filled before the first check, so that a spawn made by that check can already draw on the
    // pool.
    FillPool();
    CheckAI();
}

int TrafficSpawnPoint::FillPool() {
    if (!eng::World::hasCurrent()) return 0;
    SceneContext& ctx = SceneContext::current();
    if (ctx.trafficPoolFilled) return 0;
    // Set before the conditions below are tested, so a scene without settings, pool or templates
    // is not tried again by each further point.
    ctx.trafficPoolFilled = true;
    eng::World& world = eng::World::current();
    const GameManager* gm = GameManager::myGameManager();
    eng::ObjectPool* pool = world.system<eng::ObjectPool>();
    if (!gm || !pool || gm->carAIPrefabs.empty()) return 0;
    // Every spawn point has joined by now: the circuits add theirs in their start steps, which
    // all come before the first spawn point's.
    std::vector<eng::Vec3> points;
    for (const TrafficSpawnPoint* p : world.findComponents<TrafficSpawnPoint>()) points.push_back(p->transform().position());
    // Finds the most points that lie within despawnDistance of any one point, itself included.
    // With a reach of 65 and points at 0, 40 and 80 m in a line, the middle one counts 3 and the
    // ends 2, so most is 3.
    size_t most = 0;
    const float reach = gm->despawnDistance;
    for (const eng::Vec3& a : points) {
        size_t near = 0;
        for (const eng::Vec3& b : points) near += eng::math::distance(a, b) <= reach;
        most = std::max(most, near);
    }
    // Below the map, out of every view and contact, until a spawn places it.
    const eng::Vec3 parked{0, -1000, 0};
    int made = 0;
    // Templates are picked at random, so all cars of a crowded stretch may be the same one; each
    // template therefore gets the full number.
    for (const eng::PrefabRef& prefab : gm->carAIPrefabs)
        if (prefab) made += static_cast<int>(pool->fill(prefab, most, parked));
    eng::log::info("traffic: ", made, " cars made ahead for ", points.size(), " spawn points, up to ", most,
                   " of each template at once");
    return made;
}

void TrafficSpawnPoint::CheckAI() {
    eng::Transform* self = myTransform ? myTransform.get() : &transform();
    // No camera, no ring around it: wait as if it were far away.
    eng::Transform* cam = playerTransform.get();
    // The camera may be missing at start, so it is looked up again at each check until one is
    // found, then kept.
    if (!cam) {
        if (eng::Camera* main = eng::Camera::main()) cam = &main->transform();
        playerTransform = cam;
    }
    d = cam ? eng::math::distance(cam->position(), self->position()) : 1e9f;
    // Both limits are exclusive: a point too near the camera spawns nothing, just like one too far
    // away.
    if (d > kInnerRadius && d < carAISpawnDistance) {
        activeAI = FreeSpot();
        if (activeAI) {
            // The point's place among its siblings serves as the car's waypoint index, so the
            // children's order has to match the circuit's waypoint order.
            const int index = self->siblingIndex();
            const GameManager* gm = GameManager::myGameManager();
            if (gm && !gm->carAIPrefabs.empty()) {
                // Used as an index, so it relies on range leaving out its upper end: three
                // templates give 0, 1 or 2.
                const int pick = world().random().range(0, static_cast<int>(gm->carAIPrefabs.size()));
                carAI = gm->carAIPrefabs[static_cast<size_t>(pick)];
                eng::GameObject* car = SpawnManager::Spawn(
                    carAI, self->position() + eng::math::kUp * kSpawnHeight, self->rotation());
                if (auto* ai = car ? car->getComponent<TrafficCar>() : nullptr) {
                    // These fields must be set before Start1, which reads wp and cWP to choose the
                    // target. The culler later finds its way back to this point through
                    // carSpawnerScript.
                    ai->cWP = index;
                    ai->wp = self->parent() ? &self->parent()->gameObject() : nullptr;
                    ai->carSpawnerScript = this;
                    ai->Start1();
                    spawnedCar = car;
                    ++spawnCount;
                    nearestSpawnDistance = std::min(nearestSpawnDistance, d);
                    return;  // the car's culler calls the next check
                }
                eng::log::warn("TrafficSpawnPoint '", gameObject().path(),
                               "': the traffic template gave no TrafficCar; trying again later");
                // An object without a TrafficCar could not be driven or traced back to this point,
                // so it goes straight back.
                if (car) SpawnManager::Despawn(car);
            }
        }
    } else {
        activeAI = false;
    }
    // Reached whenever no car was started: outside the ring, spot taken, no templates or a failed
    // spawn.
    invoke("CheckAI", RecheckDelay(d));
}

// Casts five rays straight down in a plus shape, the centre and one step along each world axis,
// whatever the point's own rotation. A hit tagged "CarAI" means taken; a ray that meets nothing or
// something else counts as free.
bool TrafficSpawnPoint::FreeSpot() const {
    const eng::Vec3 origin = transform().position() + eng::math::kUp * kProbeHeight;
    const eng::Vec3 down{0, -1, 0};
    const eng::Vec3 z{0, 0, kProbeSpacing}, x{kProbeSpacing, 0, 0};
    const eng::Vec3 probes[] = {origin, origin + z, origin - z, origin - x, origin + x};
    for (size_t i = 0; i < std::size(probes); ++i) {
        eng::RaycastHit hit;
        if (!eng::physics::raycast(probes[i], down, kProbeLength, hit)) continue;
        if (hit.tag() != "CarAI") continue;
        // A car right at the centre is refused without a log line; the outer probes report which
        // of them met one.
        if (i != 0) eng::log::info("TrafficSpawnPoint: spot taken, probe ", i, " met ", hit.tag());
        return false;
    }
    return true;
}

}  // namespace lc
