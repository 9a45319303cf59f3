/*
 * Gives the inspector named access to the physics components' settings. Properties go through the
 * components' ordinary getters and setters, so a value from a content file meets the same checks,
 * and reaches the simulation the same way, as one set by game code. Ranges are passed along where
 * a setting needs bounds. registerPhysicsTypes then ties the classes to their names and the shapes
 * to Collider, whose shared properties are described once.
 */
#include "engine/physics/physics_types.h"

#include "engine/inspector/type_builder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigid_body.h"

namespace eng {

namespace {
// Far beyond anything the game builds, yet small enough that Bullet's arithmetic stays finite.
constexpr Range kMassRange{1e-6, RigidBody::kMaxMass};  // kg
constexpr Range kSpeedRange{-1e4, 1e4};      // m/s, rad/s
// At the top, 1 - exp(-1000) rounds to 1, which is Bullet's full damping, so a larger drag would
// change nothing.
constexpr Range kDragRange{0, 1e3};
// Negative values are needed for offsets such as center and centerOfMass, which may lie on either
// side of the origin.
constexpr Range kSizeRange{-1e5, 1e5};       // m
}  // namespace

void Collider::describe(TypeBuilder<Collider>& t) {
    t.property("enabled", [](const Collider& c) { return c.enabled(); },
               [](Collider& c, bool on) { c.setEnabled(on); });
    t.property("isTrigger", [](const Collider& c) { return c.isTrigger(); },
               [](Collider& c, bool on) { c.setTrigger(on); });
    t.property("center", [](const Collider& c) { return c.center(); },
               [](Collider& c, Vec3 v) { c.setCenter(v); }, kSizeRange);
    t.property("friction", [](const Collider& c) { return c.friction(); },
               [](Collider& c, float f) { c.setFriction(f); });
    t.property("bounciness", [](const Collider& c) { return c.bounciness(); },
               [](Collider& c, float b) { c.setBounciness(b); });
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    // Reuses only the top of the shared range, giving 0 to 1e5 m: an edge length has no negative
    // side.
    t.property("size", [](const BoxCollider& c) { return c.size(); },
               [](BoxCollider& c, Vec3 v) { c.setSize(v); }, Range{0, kSizeRange.max});
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    // setMesh takes both lists, so each setter passes the other list as it stands. Between setting
    // vertices and setting triangles, the new vertices are paired with the old indices.
    t.property("vertices", [](const MeshCollider& c) { return c.vertices(); },
               [](MeshCollider& c, std::vector<Vec3> v) { c.setMesh(std::move(v), c.triangles()); });
    t.property("triangles", [](const MeshCollider& c) { return c.triangles(); },
               [](MeshCollider& c, std::vector<int> v) { c.setMesh(c.vertices(), std::move(v)); });
}

void HeightfieldCollider::describe(TypeBuilder<HeightfieldCollider>& t) {
    // The grid is replaced as a whole, so each of these four setters changes one part and repeats
    // the other three. Setting samplesX to 3 calls setGrid with 3 and the current samplesZ, cell
    // size and heights; a file that sets all four passes through grids whose parts do not match
    // yet.
    t.property("samplesX", [](const HeightfieldCollider& c) { return c.samplesX(); },
               [](HeightfieldCollider& c, int n) { c.setGrid(n, c.samplesZ(), c.cellSize(), c.heights()); });
    t.property("samplesZ", [](const HeightfieldCollider& c) { return c.samplesZ(); },
               [](HeightfieldCollider& c, int n) { c.setGrid(c.samplesX(), n, c.cellSize(), c.heights()); });
    t.property("cellSize", [](const HeightfieldCollider& c) { return c.cellSize(); },
               [](HeightfieldCollider& c, float s) { c.setGrid(c.samplesX(), c.samplesZ(), s, c.heights()); });
    t.property("heights", [](const HeightfieldCollider& c) { return c.heights(); },
               [](HeightfieldCollider& c, std::vector<float> h) {
                   c.setGrid(c.samplesX(), c.samplesZ(), c.cellSize(), std::move(h));
               });
}

// Empty because a plane has no size of its own; its centre, friction and the rest come from
// Collider.
void PlaneCollider::describe(TypeBuilder<PlaneCollider>&) {}

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    // The range starts just above zero because setMass refuses zero, and ends at the same kMaxMass
    // that setMass checks.
    t.property("mass", [](const RigidBody& b) { return b.mass(); }, [](RigidBody& b, float m) { b.setMass(m); },
               kMassRange);
    t.property("velocity", [](const RigidBody& b) { return b.velocity(); },
               [](RigidBody& b, Vec3 v) { b.setVelocity(v); }, kSpeedRange);
    t.property("angularVelocity", [](const RigidBody& b) { return b.angularVelocity(); },
               [](RigidBody& b, Vec3 v) { b.setAngularVelocity(v); }, kSpeedRange);
    t.property("isKinematic", [](const RigidBody& b) { return b.isKinematic(); },
               [](RigidBody& b, bool on) { b.setKinematic(on); });
    t.property("useGravity", [](const RigidBody& b) { return b.useGravity(); },
               [](RigidBody& b, bool on) { b.setUseGravity(on); });
    t.property("drag", [](const RigidBody& b) { return b.drag(); }, [](RigidBody& b, float d) { b.setDrag(d); },
               kDragRange);
    t.property("angularDrag", [](const RigidBody& b) { return b.angularDrag(); },
               [](RigidBody& b, float d) { b.setAngularDrag(d); }, kDragRange);
    // An int of Freeze bits; setConstraints drops bits outside FreezeAll.
    t.property("constraints", [](const RigidBody& b) { return b.constraints(); },
               [](RigidBody& b, int bits) { b.setConstraints(bits); });
    t.property("centerOfMass", [](const RigidBody& b) { return b.centerOfMass(); },
               [](RigidBody& b, Vec3 v) { b.setCenterOfMass(v); }, kSizeRange);
    t.property("ccdMotionThreshold", [](const RigidBody& b) { return b.ccdMotionThreshold(); },
               [](RigidBody& b, float m) { b.setCcdMotionThreshold(m); });
    t.property("ccdSweptSphereRadius", [](const RigidBody& b) { return b.ccdSweptSphereRadius(); },
               [](RigidBody& b, float m) { b.setCcdSweptSphereRadius(m); });
    // Read-only because the answer is Bullet's own state; wakeUp below is the way to end a sleep.
    t.readOnly("isSleeping", [](const RigidBody& b) { return b.isSleeping(); });
    t.method("freezeAll", &RigidBody::freezeAll);
    t.method("releaseAll", &RigidBody::releaseAll);
    t.method("wakeUp", &RigidBody::wakeUp);
}

void registerPhysicsTypes() {
    registerType<RigidBody>("RigidBody");
    registerType<Collider>("Collider");
    // The second type names the base, so a shape's describe lists only what it adds.
    registerType<BoxCollider, Collider>("BoxCollider");
    registerType<MeshCollider, Collider>("MeshCollider");
    registerType<HeightfieldCollider, Collider>("HeightfieldCollider");
    registerType<PlaneCollider, Collider>("PlaneCollider");
}

}  // namespace eng
