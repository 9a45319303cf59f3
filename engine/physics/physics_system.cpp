#include "engine/physics/physics_system.h"

#include <BulletDynamics/Dynamics/btActionInterface.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace eng {

namespace {

// Broadphase groups. Rays travel as a dynamic body would.
constexpr int kDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kStatic = btBroadphaseProxy::StaticFilter;
constexpr int kKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kRayGroup = kDynamic;

// Tags in btCollisionObject::getUserIndex() telling which record the user pointer holds.
constexpr int kBodyTag = 1;
constexpr int kColliderTag = 2;

// Points kept per new pair; a box on a box has four.
constexpr size_t kMaxContactPoints = 8;
// Rays longer than this (m) are cut: Bullet's ray test loses precision far out.
constexpr float kMaxRayLength = 100000.0f;

// Sum of the placement versions of the object and its ancestors below `stop`: it changes
// whenever code moved any of them, never when the simulation did.
uint64_t chainVersion(const GameObject* o, const GameObject* stop) {
    uint64_t sum = 0;
    for (; o && o != stop; o = o->parent()) sum += o->transform().userVersion();
    return sum;
}

int depthOf(const GameObject* o) {
    int d = 0;
    for (o = o->parent(); o; o = o->parent()) ++d;
    return d;
}

bool sameScale(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

}  // namespace

struct PhysicsSystem::ColliderRecord {
    uint32_t id = 0;
    Collider* component = nullptr;  // nullptr once it left the simulation
    BodyRecord* owner = nullptr;    // the body it is part of (also for a trigger riding on it)
    bool resolve = true;            // the owner must be found again
    bool dirty = true;              // the shape must be built again
    bool reportedStaticOnly = false;
    bool moved = false;  // in movedColliders_
    int childIndex = -1;  // place in the owner's compound
    // Standalone collision object: static geometry, and every trigger.
    std::unique_ptr<btCollisionObject> object;
    ColliderShape shape;
    // Placement as last pushed, to see code moving it (for a part of a body: relative to it).
    uint64_t chain = 0;
    GameObject* parent = nullptr;
    Vec3 scale{1, 1, 1};
};

struct PhysicsSystem::BodyRecord {
    uint32_t id = 0;
    RigidBody* component = nullptr;  // nullptr once it left the simulation
    GameObject* object = nullptr;
    bool fresh = true;  // colliders below it must look for their owner again
    bool dirty = true;  // the Bullet body must be built again
    bool inWorld = false;
    bool kinematic = false;  // as built
    bool moved = false;      // in movedBodies_
    bool reachKnown = false;  // reachLo..reachHi hold where code moved it (while moved)
    btVector3 reachLo{0, 0, 0}, reachHi{0, 0, 0};
    Vec3 centerOfMass{0, 0, 0};
    std::unique_ptr<btRigidBody> rb;
    std::shared_ptr<btCollisionShape> shape;  // the compound, or its one convex child
    std::shared_ptr<btCompoundShape> compound;
    std::vector<ColliderShape> childShapes;
    std::vector<ColliderRecord*> children;  // by compound child index
    btVector3 unitInertia{1, 1, 1};
    uint64_t chain = 0;
    GameObject* parent = nullptr;
    Vec3 scale{1, 1, 1};
    int depth = 0;
    btVector3 stepStartVelocity{0, 0, 0};
    // The placement as the step began, for drawing between steps.
    Vec3 stepStartPos{0, 0, 0};
    Quat stepStartRot{1, 0, 0, 0};
    // Where to go back to after a step that left a NaN or an infinity.
    btTransform lastSound = btTransform::getIdentity();  // after the last step that left it finite
    bool hasLastSound = false;
    bool reportedBroken = false;
};

struct PhysicsSystem::PendingContact {
    uint64_t key = 0;
    ColliderRecord* a = nullptr;  // side the points are oriented for
    ColliderRecord* b = nullptr;
    Ref<Collider> colliderA, colliderB;
    Ref<RigidBody> bodyA, bodyB;
    bool trigger = false;
    std::vector<ContactPoint> points;
    Vec3 relativeVelocity{0, 0, 0};  // a's minus b's
};

struct PhysicsSystem::PairFilter : btOverlapFilterCallback {
    // A trigger riding on a body never meets that body.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const BodyRecord* o0 = ownerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodyRecord* o1 = ownerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !o0 || o0 != o1;
    }
    static const BodyRecord* ownerOf(const btCollisionObject* o) {
        if (!o) return nullptr;
        if (o->getUserIndex() == kBodyTag) return static_cast<const BodyRecord*>(o->getUserPointer());
        if (o->getUserIndex() == kColliderTag) return static_cast<const ColliderRecord*>(o->getUserPointer())->owner;
        return nullptr;
    }
};

// Bullet keeps the manifolds of its continuous collision (the predictive contacts of fast
// bodies) from the end of one step to the start of the next, and removing an object leaves
// them in the dispatcher naming it. They go with the object here, so that between steps no
// manifold names an object that has left the world and may be freed (a cargo item whose
// mission ended in a contact callback is removed after that step, and freed).
namespace {
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void removeRigidBody(btRigidBody* body) override {
        dropPredictive(body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    void removeCollisionObject(btCollisionObject* object) override {
        dropPredictive(object);
        btDiscreteDynamicsWorld::removeCollisionObject(object);
    }
    void dropPredictive(const btCollisionObject* o) {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() != o && m->getBody1() != o) continue;
            m_dispatcher1->releaseManifold(m);
            m_predictiveManifolds.removeAtIndex(i);
        }
    }
};
}  // namespace

// ---------------------------------------------------------------- set-up

namespace {
bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
}  // namespace

// Placement and motion all finite: one NaN would spread to everything the body touches.
bool PhysicsSystem::sound(const btRigidBody& rb) {
    const btTransform& w = rb.getCenterOfMassTransform();
    const btQuaternion q = w.getRotation();
    return finite(w.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w()) && finite(rb.getLinearVelocity()) && finite(rb.getAngularVelocity());
}

namespace {
// Bullet's pools hold 4,096 contact manifolds and pair algorithms each by default (4 MB, all of
// it touched up front); a level peaks near 50 of each. Past the pool Bullet allocates.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

PhysicsSystem::PhysicsSystem()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      pairFilter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())) {
    // Boxes landing flat on planes and triangles get several contact points at once; with
    // Bullet's one point per step they land spinning.
    config_->setPlaneConvexMultipointIterations();
    config_->setConvexConvexMultipointIterations();
    world_->setGravity(bt::vec(gravity_));
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    world_->setInternalTickCallback(&PhysicsSystem::tickCallback, this);
    world_->setInternalTickCallback(&PhysicsSystem::preTickCallback, this, true);
    // Static geometry is put to sleep and its bounds refreshed only when it moves.
    world_->setForceUpdateAllAabbs(false);
    // Room for a level's contacts and moves from the start: no step grows them in play.
    touching_.reserve(1024);
    touchingNow_.reserve(1024);
    // New pairs of a step, their points and the listeners' list: slots made with room now.
    newPairs_.resize(32);
    for (PendingContact& pc : newPairs_) pc.points.reserve(kMaxContactPoints);
    hitA_ = std::make_unique<Collision>();
    hitB_ = std::make_unique<Collision>();
    hitA_->contacts.reserve(kMaxContactPoints);
    hitB_->contacts.reserve(kMaxContactPoints);
    listenersScratch_.reserve(64);
    movedBodies_.reserve(256);
    kinematicFollowers_.reserve(64);
    ridingFollowers_.reserve(64);
    movedColliders_.reserve(1024);
    walk_.reserve(256);
}

PhysicsSystem::~PhysicsSystem() {
    for (auto& b : bodies_) {
        if (b->component) {
            b->component->record_ = nullptr;
            b->component->body_ = nullptr;
            b->component->system_ = nullptr;
        }
        removeFromWorld(*b);
    }
    for (auto& c : colliders_) {
        if (c->component) {
            c->component->record_ = nullptr;
            c->component->system_ = nullptr;
        }
        removeFromWorld(*c);
    }
}

void PhysicsSystem::setGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(bt::vec(g));
    for (auto& b : bodies_)
        if (b->rb) b->rb->activate(true);
}

size_t PhysicsSystem::bodyCount() const {
    return static_cast<size_t>(std::count_if(bodies_.begin(), bodies_.end(), [](auto& b) { return b->inWorld; }));
}

size_t PhysicsSystem::standaloneCount() const {
    return static_cast<size_t>(
        std::count_if(colliders_.begin(), colliders_.end(), [](auto& c) { return c->object != nullptr; }));
}

// ---------------------------------------------------------------- component requests

void PhysicsSystem::addBody(RigidBody& body) {
    assert(!body.record_);
    auto rec = std::make_unique<BodyRecord>();
    rec->id = nextId_++;
    rec->component = &body;
    rec->object = &body.gameObject();
    body.record_ = rec.get();
    body.system_ = this;
    watch(body.transform(), rec.get(), nullptr);
    bodies_.push_back(std::move(rec));
    structureDirty_ = true;
    orderDirty_ = true;
}

void PhysicsSystem::removeBody(RigidBody& body) {
    auto* rec = static_cast<BodyRecord*>(body.record_);
    if (!rec) return;
    unwatch(body.transform(), rec, nullptr);
    rec->component = nullptr;
    body.record_ = nullptr;
    body.body_ = nullptr;
    // Back at rest when it returns.
    body.pendingVelocity_ = Vec3(0);
    body.pendingAngularVelocity_ = Vec3(0);
    structureDirty_ = true;
}

void PhysicsSystem::bodyChanged(RigidBody& body) {
    if (auto* rec = static_cast<BodyRecord*>(body.record_)) {
        rec->dirty = true;
        structureDirty_ = true;
    }
}

void PhysicsSystem::bodyMassChanged(RigidBody& body) {
    auto* rec = static_cast<BodyRecord*>(body.record_);
    if (!rec || !rec->rb || rec->kinematic) return;
    rec->rb->setMassProps(body.mass_, rec->unitInertia * body.mass_);
    rec->rb->updateInertiaTensor();
    rec->rb->activate(true);
}

void PhysicsSystem::addCollider(Collider& collider) {
    assert(!collider.record_);
    auto rec = std::make_unique<ColliderRecord>();
    rec->id = nextId_++;
    rec->component = &collider;
    collider.record_ = rec.get();
    collider.system_ = this;
    watch(collider.transform(), nullptr, rec.get());
    colliders_.push_back(std::move(rec));
    structureDirty_ = true;
}

void PhysicsSystem::removeCollider(Collider& collider) {
    auto* rec = static_cast<ColliderRecord*>(collider.record_);
    if (!rec) return;
    unwatch(collider.transform(), nullptr, rec);
    rec->component = nullptr;
    collider.record_ = nullptr;
    structureDirty_ = true;
}

void PhysicsSystem::colliderChanged(Collider& collider) {
    if (auto* rec = static_cast<ColliderRecord*>(collider.record_)) {
        rec->dirty = true;
        structureDirty_ = true;
    }
}

RigidBody* PhysicsSystem::ownerOf(const Collider& collider) const {
    auto* rec = static_cast<ColliderRecord*>(collider.record_);
    return rec && rec->owner ? rec->owner->component : nullptr;
}

void PhysicsSystem::watch(const Transform& t, BodyRecord* body, ColliderRecord* collider) {
    if (!engineWorld_) {
        engineWorld_ = &t.world();
        engineWorld_->trackMoves();
    }
    Watch& w = watched_[&t];
    if (body) w.body = body;
    if (collider) w.colliders.push_back(collider);
    const_cast<Transform&>(t).setMoveWatched(true);
}

void PhysicsSystem::unwatch(const Transform& t, BodyRecord* body, ColliderRecord* collider) {
    auto it = watched_.find(&t);
    if (it == watched_.end()) return;
    Watch& w = it->second;
    if (body && w.body == body) w.body = nullptr;
    if (collider) std::erase(w.colliders, collider);
    if (!w.body && w.colliders.empty()) {
        watched_.erase(it);
        const_cast<Transform&>(t).setMoveWatched(false);
    }
}

void PhysicsSystem::takeMoves() {
    if (!engineWorld_) return;
    auto markBody = [this](BodyRecord* b) {
        if (!b) return;
        b->reachKnown = false;  // moved again: where it may be is worked out again
        if (b->moved) return;
        b->moved = true;
        movedBodies_.push_back(b);
    };
    engineWorld_->takeMoves([&](Transform& moved) {
        // Everything below a moved transform moved with it.
        walk_.clear();
        walk_.push_back(&moved.gameObject());
        while (!walk_.empty()) {
            const GameObject* o = walk_.back();
            walk_.pop_back();
            const auto it = o->transform().moveWatched() ? watched_.find(&o->transform()) : watched_.end();
            if (it != watched_.end()) {
                markBody(it->second.body);
                for (ColliderRecord* c : it->second.colliders) {
                    markBody(c->owner);
                    if (c->moved) continue;
                    c->moved = true;
                    movedColliders_.push_back(c);
                }
            }
            for (const GameObject* k : o->children())
                if (k->transform().watchedAtOrBelow()) walk_.push_back(k);
        }
    });
}

// Components that became active before the system was added.
void PhysicsSystem::adopt(World& world) {
    adopted_ = true;
    for (RigidBody* b : world.findComponents<RigidBody>())
        if (!b->record_) addBody(*b);
    for (Collider* c : world.findComponents<Collider>())
        if (!c->record_) addCollider(*c);
}

// ---------------------------------------------------------------- structure

// Bullet leaves sleeping bodies hanging when what they rest on goes or moves.
void PhysicsSystem::wakeTouching(const btCollisionObject* o) {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getBody0() == o) const_cast<btCollisionObject*>(m->getBody1())->activate();
        if (m->getBody1() == o) const_cast<btCollisionObject*>(m->getBody0())->activate();
    }
}

void PhysicsSystem::removeFromWorld(BodyRecord& b) {
    if (b.inWorld) {
        wakeTouching(b.rb.get());
        world_->removeRigidBody(b.rb.get());
    }
    b.inWorld = false;
    followersDirty_ = true;
}

void PhysicsSystem::removeFromWorld(ColliderRecord& c) {
    if (c.object) {
        wakeTouching(c.object.get());
        world_->removeCollisionObject(c.object.get());
    }
    c.object.reset();
    c.shape = {};
    followersDirty_ = true;
}

void PhysicsSystem::flush() {
    if (busy_ || !structureDirty_) return;
    structureDirty_ = false;

    // Colliders that left.
    for (auto& c : colliders_) {
        if (c->component) continue;
        if (c->owner) c->owner->dirty = true;
        removeFromWorld(*c);
    }
    std::erase_if(colliders_, [](auto& c) { return !c->component; });

    // Bodies that left: their colliders look for a new owner (or become static).
    for (auto& b : bodies_) {
        if (b->component) continue;
        for (auto& c : colliders_)
            if (c->owner == b.get()) {
                c->owner = nullptr;
                c->resolve = true;
                c->dirty = true;
            }
        removeFromWorld(*b);
        orderDirty_ = true;
    }
    // A body a ray left waiting may have gone meanwhile.
    std::erase_if(movedBodies_, [](const BodyRecord* b) { return !b->component; });
    std::erase_if(bodies_, [](auto& b) { return !b->component; });
    followersDirty_ = true;

    // New bodies take over the colliders below them.
    for (auto& b : bodies_) {
        if (!b->fresh) continue;
        b->fresh = false;
        walk_.clear();
        walk_.push_back(b->object);
        while (!walk_.empty()) {
            const GameObject* o = walk_.back();
            walk_.pop_back();
            o->forEachComponent<Collider>([](Collider& c) {
                if (auto* rec = static_cast<ColliderRecord*>(c.record_)) rec->resolve = true;
            });
            for (const GameObject* k : o->children()) walk_.push_back(k);
        }
    }

    for (auto& c : colliders_) {
        if (c->resolve) resolveOwner(*c);
        if (c->dirty && c->owner) c->owner->dirty = true;
    }
    for (auto& c : colliders_)
        if (c->dirty) rebuildStandalone(*c);
    for (auto& b : bodies_)
        if (b->dirty) rebuildBody(*b);

    if (orderDirty_) {
        orderDirty_ = false;
        writeOrder_.clear();
        for (auto& b : bodies_) {
            b->depth = depthOf(b->object);
            writeOrder_.push_back(b.get());
        }
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                         [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    }
}

void PhysicsSystem::resolveOwner(ColliderRecord& c) {
    c.resolve = false;
    BodyRecord* found = nullptr;
    for (GameObject* o = &c.component->gameObject(); o && !found; o = o->parent())
        o->forEachComponent<RigidBody>([&found](RigidBody& rb) {
            if (!found && rb.record_) found = static_cast<BodyRecord*>(rb.record_);
        });
    if (found == c.owner) {
        if (found) found->dirty = true;  // same body, but the collider may sit elsewhere on it
        return;
    }
    if (c.owner) c.owner->dirty = true;
    if (found) found->dirty = true;
    c.owner = found;
    c.dirty = true;
    followersDirty_ = true;
}

void PhysicsSystem::rebuildStandalone(ColliderRecord& c) {
    c.dirty = false;
    removeFromWorld(c);
    Collider& col = *c.component;
    const bool trigger = col.isTrigger();
    if (c.owner && !trigger) return;  // part of its body's compound
    if (c.owner && col.staticOnly()) {
        if (!c.reportedStaticOnly)
            log::error(col.typeName(), " on '", col.gameObject().path(),
                       "' can only be static world geometry; it is left out of the body above it");
        c.reportedStaticOnly = true;
        return;
    }
    Transform& t = col.transform();
    ColliderShape shape;
    if (!col.buildShape(t.lossyScale(), shape)) return;

    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(shape.shape.get());
    obj->setUserPointer(&c);
    obj->setUserIndex(kColliderTag);
    obj->setFriction(col.friction());
    obj->setRestitution(col.bounciness());
    int flags = c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(bt::transform(t.position() + t.rotation() * shape.offset, t.rotation()));
    if (trigger)
        world_->addCollisionObject(obj.get(), kTrigger, kDynamic | kKinematic);
    else
        world_->addCollisionObject(obj.get(), kStatic, kDynamic);
    ++placedSinceTidy_;
    stepsSincePlaced_ = 0;
    // A riding trigger moves with its body every step; everything else sleeps until moved.
    obj->forceActivationState(c.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);

    c.object = std::move(obj);
    followersDirty_ = true;
    c.shape = std::move(shape);
    c.chain = chainVersion(&col.gameObject(), nullptr);
    c.parent = col.gameObject().parent();
    c.scale = t.lossyScale();
}

void PhysicsSystem::rebuildBody(BodyRecord& b) {
    b.dirty = false;
    removeFromWorld(b);
    RigidBody& body = *b.component;
    GameObject& obj = *b.object;
    const Transform& t = obj.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    const Quat toBody = glm::inverse(rot);
    const Vec3 com = pos + rot * body.centerOfMass_;

    auto compound = std::shared_ptr<btCompoundShape>(new btCompoundShape(true));
    std::vector<ColliderShape> shapes;
    std::vector<ColliderRecord*> children;
    for (auto& c : colliders_) {
        if (c->owner != &b) continue;
        c->childIndex = -1;
        if (!c->component || c->component->isTrigger()) continue;
        Collider& col = *c->component;
        if (col.staticOnly()) {
            if (!c->reportedStaticOnly)
                log::error(col.typeName(), " on '", col.gameObject().path(),
                           "' can only be static world geometry; it is left out of the body above it");
            c->reportedStaticOnly = true;
            continue;
        }
        const Transform& ct = col.transform();
        ColliderShape shape;
        if (!col.buildShape(ct.lossyScale(), shape)) continue;
        const Vec3 at = ct.position() + ct.rotation() * shape.offset;
        compound->addChildShape(bt::transform(toBody * (at - com), toBody * ct.rotation()), shape.shape.get());
        c->childIndex = static_cast<int>(children.size());
        c->chain = chainVersion(&col.gameObject(), &obj);
        c->parent = col.gameObject().parent();
        children.push_back(c.get());
        shapes.push_back(std::move(shape));
    }

    // One convex shape centred on the centre of mass goes in as it is: Bullet sweeps only
    // convex bodies for continuous collision, and it is cheaper.
    std::shared_ptr<btCollisionShape> bodyShape = compound;
    if (children.size() == 1 && shapes.front().shape->isConvex()) {
        const btTransform& local = compound->getChildTransform(0);
        const bool centred = local.getOrigin().length2() < 1e-12f &&
                             std::fabs(std::fabs(local.getRotation().w()) - 1) < 1e-6f;
        if (centred) bodyShape = shapes.front().shape;
    }

    const bool kinematic = body.kinematic_;
    const float mass = kinematic ? 0.0f : body.mass_;
    btVector3 inertia(1, 1, 1);
    if (!children.empty())
        bodyShape->calculateLocalInertia(1.0f, inertia);
    else
        inertia = btVector3(1, 1, 1) / 6.0f;  // a unit cube's, for a body that touches nothing
    b.unitInertia = inertia;

    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bodyShape.get(), inertia * mass);
        b.rb.reset(new btRigidBody(info));
        b.rb->setUserPointer(&b);
        b.rb->setUserIndex(kBodyTag);
        b.rb->setLinearVelocity(bt::vec(body.pendingVelocity_));
        b.rb->setAngularVelocity(bt::vec(body.pendingAngularVelocity_));
        body.pendingVelocity_ = Vec3(0);
        body.pendingAngularVelocity_ = Vec3(0);
        body.body_ = b.rb.get();
    } else {
        b.rb->setCollisionShape(bodyShape.get());
        b.rb->setMassProps(mass, inertia * mass);
    }
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    const btTransform pose = bt::transform(com, rot);
    rb.setCenterOfMassTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.updateInertiaTensor();
    rb.setFriction(children.empty() ? 0.6f : children.front()->component->friction());
    rb.setRestitution(children.empty() ? 0.0f : children.front()->component->bounciness());
    rb.setSleepingThresholds(0.2f, 0.25f);

    int group = kinematic ? kKinematic : kDynamic;
    int mask = kinematic ? (kDynamic | kTrigger) : (kDynamic | kStatic | kKinematic | kTrigger);
    if (children.empty()) group = mask = 0;
    world_->addRigidBody(&rb, group, mask);
    b.inWorld = true;
    rb.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rb.setDeactivationTime(0);

    b.shape = std::move(bodyShape);
    b.compound = std::move(compound);
    b.childShapes = std::move(shapes);
    b.children = std::move(children);
    b.kinematic = kinematic;
    followersDirty_ = true;
    b.centerOfMass = body.centerOfMass_;
    b.chain = chainVersion(&obj, nullptr);
    if (b.parent != obj.parent()) orderDirty_ = true;
    b.parent = obj.parent();
    b.scale = t.lossyScale();

    body.applyDamping();
    body.applyFactors();
    body.applyGravity();
    rb.setCcdMotionThreshold(body.ccdMotionThreshold_);
    rb.setCcdSweptSphereRadius(body.ccdSweptSphereRadius_);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::sync() {
    if (busy_) return;
    flush();
    syncTransforms(false);
}

// Only what code moved since the last sync is looked at, static geometry included; the
// step also follows every body (kinematic ones, and the velocities the contacts report).
void PhysicsSystem::syncTransforms(bool beforeStep) {
    takeMoves();
    if (beforeStep) {
        for (auto& b : bodies_)
            if (b->inWorld) syncBody(*b, true);
    } else {
        for (BodyRecord* b : movedBodies_)
            if (b->inWorld && b->component) syncBody(*b, false);
    }
    for (BodyRecord* b : movedBodies_) b->moved = false;
    movedBodies_.clear();
    syncMovedColliders();
}

void PhysicsSystem::syncMovedColliders() {
    for (ColliderRecord* c : movedColliders_) {
        c->moved = false;
        if (c->object && c->component) syncCollider(*c);
    }
    movedColliders_.clear();
    if (orderDirty_ || structureDirty_) {
        structureDirty_ = true;
        flush();
    }
}

// Could a ray inside the box lo..hi meet the body, where Bullet has it or where code put it? The
// new place is bounded by a cube about the new centre of mass that holds the shape in any turn;
// it is worked out once per move, as several rays of a frame ask about the same waiting bodies.
bool PhysicsSystem::mayMeet(BodyRecord& b, const btVector3& lo, const btVector3& hi) {
    const btBroadphaseProxy* proxy = b.rb ? b.rb->getBroadphaseHandle() : nullptr;
    if (!proxy || b.kinematic) return true;
    const auto overlaps = [&](const btVector3& min, const btVector3& max) {
        return min.x() <= hi.x() && max.x() >= lo.x() && min.y() <= hi.y() && max.y() >= lo.y() &&
               min.z() <= hi.z() && max.z() >= lo.z();
    };
    const btVector3& min = proxy->m_aabbMin;
    const btVector3& max = proxy->m_aabbMax;
    if (overlaps(min, max)) return true;
    if (!b.reachKnown) {
        const btVector3 c = b.rb->getCenterOfMassTransform().getOrigin();
        btVector3 corner = (min - c).absolute();
        corner.setMax((max - c).absolute());
        const float r = corner.length();  // the farthest corner of the box from the centre
        const Transform& t = b.object->transform();
        const btVector3 now = bt::vec(t.position() + t.rotation() * b.centerOfMass);
        const btVector3 half(r, r, r);
        b.reachLo = now - half;
        b.reachHi = now + half;
        b.reachKnown = true;
    }
    return overlaps(b.reachLo, b.reachHi);
}

void PhysicsSystem::syncForRay(const Vec3& from, const Vec3& to) {
    if (busy_) return;
    flush();
    takeMoves();
    btVector3 lo = bt::vec(from), hi = lo;
    lo.setMin(bt::vec(to));
    hi.setMax(bt::vec(to));
    size_t waiting = 0;
    for (BodyRecord* b : movedBodies_) {
        if (!b->inWorld || !b->component) {
            b->moved = false;
        } else if (mayMeet(*b, lo, hi)) {
            syncBody(*b, false);
            b->moved = false;
        } else {
            movedBodies_[waiting++] = b;
        }
    }
    movedBodies_.resize(waiting);
    syncMovedColliders();
}

void PhysicsSystem::restoreBroken() {
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        if (!b.inWorld || b.kinematic || !b.component) continue;
        btRigidBody& rb = *b.rb;
        if (sound(rb)) {
            b.lastSound = rb.getCenterOfMassTransform();
            b.hasLastSound = true;
            continue;
        }
        const Transform& t = b.object->transform();
        const btTransform back =
            b.hasLastSound ? b.lastSound : bt::transform(t.position() + t.rotation() * b.centerOfMass, t.rotation());
        if (!b.reportedBroken) {
            log::warn("physics: body '", b.object->path(), "' got a position or speed that is not a finite number; ",
                      "put back where it last was sound, at rest");
            b.reportedBroken = true;
        }
        rb.setCenterOfMassTransform(back);
        rb.setInterpolationWorldTransform(back);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        world_->updateSingleAabb(&rb);
    }
}

void PhysicsSystem::syncBody(BodyRecord& b, bool beforeStep) {
    btRigidBody& rb = *b.rb;
    GameObject& obj = *b.object;
    const Transform& t = obj.transform();
    const uint64_t chain = chainVersion(&obj, nullptr);
    bool rebuild = false;
    if (chain != b.chain || obj.parent() != b.parent) {
        if (obj.parent() != b.parent) {
            // Moved elsewhere in the hierarchy: the colliders below may have a new owner.
            orderDirty_ = true;
            b.fresh = true;
            structureDirty_ = true;
        }
        rebuild = !sameScale(t.lossyScale(), b.scale);
        b.chain = chain;
        b.parent = obj.parent();
        if (!b.kinematic && !rebuild) {
            const btTransform pose = bt::transform(t.position() + t.rotation() * b.centerOfMass, t.rotation());
            rb.setCenterOfMassTransform(pose);
            rb.activate(true);
            if (!beforeStep) world_->updateSingleAabb(&rb);  // the step does it otherwise
        }
    }
    // Parts of the body moved by code change its shape.
    for (ColliderRecord* c : b.children) {
        if (!c->component) continue;
        GameObject& co = c->component->gameObject();
        if (&co == &obj) continue;
        if (co.parent() != c->parent) {
            c->resolve = true;
            structureDirty_ = true;
        } else if (chainVersion(&co, &obj) != c->chain) {
            rebuild = true;
        }
    }
    if (rebuild) {
        rebuildBody(b);
    } else if (b.kinematic) {
        // Followed every step; Bullet works out the velocity from the move.
        rb.setWorldTransform(bt::transform(t.position() + t.rotation() * b.centerOfMass, t.rotation()));
        if (!beforeStep) world_->updateSingleAabb(&rb);
    }
    if (beforeStep) b.stepStartVelocity = rb.getLinearVelocity();
}

void PhysicsSystem::syncCollider(ColliderRecord& c) {
    GameObject& obj = c.component->gameObject();
    if (c.owner) {
        // Rides on its body: it goes where the body's transform puts it.
        const Transform& t = obj.transform();
        c.object->setWorldTransform(bt::transform(t.position() + t.rotation() * c.shape.offset, t.rotation()));
        world_->updateSingleAabb(c.object.get());
        return;
    }
    const uint64_t chain = chainVersion(&obj, nullptr);
    if (chain == c.chain && obj.parent() == c.parent) return;
    if (obj.parent() != c.parent) {
        c.resolve = true;  // it may have come under a body
        structureDirty_ = true;
    }
    const Transform& t = obj.transform();
    if (!sameScale(t.lossyScale(), c.scale)) {
        rebuildStandalone(c);
        return;
    }
    c.chain = chain;
    c.parent = obj.parent();
    c.object->setWorldTransform(bt::transform(t.position() + t.rotation() * c.shape.offset, t.rotation()));
    world_->updateSingleAabb(c.object.get());
    wakeTouching(c.object.get());
}

void PhysicsSystem::writeBack() {
    for (BodyRecord* b : writeOrder_) {
        if (!b->inWorld || b->kinematic || !b->component) continue;
        // A resting root body's transform cannot have drifted; one under a parent can.
        if (!b->rb->isActive() && !b->object->parent()) continue;
        const btTransform& w = b->rb->getWorldTransform();
        const Quat rot = bt::quat(w.getRotation());
        b->object->transform().setFromSimulation(bt::vec(w.getOrigin()) - rot * b->centerOfMass, rot);
    }
}

bool PhysicsSystem::interpolated(const BodyRecord& b) { return b.inWorld && !b.kinematic && b.component; }

void PhysicsSystem::notePosesBefore() {
    for (BodyRecord* b : writeOrder_) {
        if (!interpolated(*b)) continue;
        const Transform& t = b->object->transform();
        b->stepStartPos = t.position();
        b->stepStartRot = t.rotation();
    }
}

void PhysicsSystem::notePosesAfter(uint64_t step) {
    for (BodyRecord* b : writeOrder_) {
        if (!interpolated(*b)) continue;
        Transform& t = b->object->transform();
        t.setStepPoses(step, b->stepStartPos, b->stepStartRot, t.position(), t.rotation());
    }
}

// The few followers are listed apart: a level's thousand still colliders cost nothing per step.
void PhysicsSystem::followAfterStep() {
    if (followersDirty_) {
        followersDirty_ = false;
        kinematicFollowers_.clear();
        ridingFollowers_.clear();
        for (auto& b : bodies_)
            if (b->inWorld && b->kinematic) kinematicFollowers_.push_back(b.get());
        for (auto& c : colliders_)
            if (c->object && c->owner) ridingFollowers_.push_back(c.get());
    }
    for (BodyRecord* b : kinematicFollowers_) {
        if (!b->inWorld || !b->kinematic || !b->component) continue;
        const Transform& t = b->object->transform();
        b->rb->setWorldTransform(bt::transform(t.position() + t.rotation() * b->centerOfMass, t.rotation()));
        world_->updateSingleAabb(b->rb.get());
    }
    for (ColliderRecord* c : ridingFollowers_) {
        if (!c->object || !c->owner || !c->component) continue;
        const Transform& t = c->component->transform();
        c->object->setWorldTransform(bt::transform(t.position() + t.rotation() * c->shape.offset, t.rotation()));
        world_->updateSingleAabb(c->object.get());
    }
}

void PhysicsSystem::onPhysicsStep(World& world, float step) {
    const auto started = std::chrono::steady_clock::now();
    if (!adopted_) adopt(world);
    flush();
    syncTransforms(true);
    if (interpolation_) notePosesBefore();

    busy_ = true;
    touchingNow_.clear();
    newPairCount_ = 0;
    world_->stepSimulation(step, 0);
    restoreBroken();
    writeBack();
    if (interpolation_) notePosesAfter(world.time().physicsSteps);
    followAfterStep();
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touchingNow_.erase(std::unique(touchingNow_.begin(), touchingNow_.end()), touchingNow_.end());
    touching_.swap(touchingNow_);
    deliver();
    busy_ = false;
    flush();
    tidyStillTree();
    lastStepMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Bullet files what stands still into its tree of still objects one insertion at a time (after
// two passes unmoved), which leaves a deep tree when a level places a thousand colliders at once;
// every ray, sweep and pair search walks it. Once such a batch has settled there, the tree is
// built again from the top, once; a few later additions are left to Bullet's own upkeep.
void PhysicsSystem::tidyStillTree() {
    if (placedSinceTidy_ < kTidyBatch || ++stepsSincePlaced_ <= kSettleSteps) return;
    placedSinceTidy_ = 0;
    auto& broadphase = static_cast<btDbvtBroadphase&>(*broadphase_);
    broadphase.m_sets[1].optimizeTopDown();
    broadphase.m_fixedleft = 0;  // nothing left for its gradual tidying to do
}

void PhysicsSystem::addPreStepAction(btActionInterface* action) {
    if (std::find(preStepActions_.begin(), preStepActions_.end(), action) == preStepActions_.end())
        preStepActions_.push_back(action);
}

void PhysicsSystem::removePreStepAction(btActionInterface* action) {
    std::erase(preStepActions_, action);
}

void PhysicsSystem::preTickCallback(btDynamicsWorld* world, float step) {
    auto* self = static_cast<PhysicsSystem*>(world->getWorldUserInfo());
    // By index: an action may be removed meanwhile (its object deactivated).
    for (size_t i = 0; i < self->preStepActions_.size(); ++i) self->preStepActions_[i]->updateAction(world, step);
}

void PhysicsSystem::tickCallback(btDynamicsWorld* world, float) {
    static_cast<PhysicsSystem*>(world->getWorldUserInfo())->collectContacts();
}

PhysicsSystem::ColliderRecord* PhysicsSystem::recordOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderTag) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyTag) return nullptr;
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
        return b->children[static_cast<size_t>(childIndex)];
    return b->children.front();
}

Collider* PhysicsSystem::colliderOf(const btCollisionObject* object, int childIndex) const {
    ColliderRecord* c = recordOf(object, childIndex);
    return c ? c->component : nullptr;
}

RigidBody* PhysicsSystem::bodyOf(const btCollisionObject* object) const {
    const BodyRecord* b = PairFilter::ownerOf(object);
    return b ? b->component : nullptr;
}

// Contacts are read inside Bullet's tick, where they are as the step left them.
void PhysicsSystem::collectContacts() {
    auto velocityOf = [](const ColliderRecord* c) {
        const BodyRecord* b = c->owner;
        if (!b || !b->inWorld) return btVector3(0, 0, 0);
        return b->kinematic ? b->rb->getLinearVelocity() : b->stepStartVelocity;
    };
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderRecord* c0 = recordOf(o0, p.m_index0);
            ColliderRecord* c1 = recordOf(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->component || !c1->component) continue;
            const uint64_t key = pairKey(c0->id, c1->id);
            // A manifold's points mostly name one pair: the list stays near one entry a pair.
            if (touchingNow_.empty() || touchingNow_.back() != key) touchingNow_.push_back(key);
            if (std::binary_search(touching_.begin(), touching_.end(), key)) continue;  // an episode that goes on
            // New pairs are few in a step.
            const auto end = newPairs_.begin() + static_cast<std::ptrdiff_t>(newPairCount_);
            auto it = std::find_if(newPairs_.begin(), end, [key](const PendingContact& pc) { return pc.key == key; });
            if (it == end) {
                if (newPairCount_ == newPairs_.size()) newPairs_.emplace_back().points.reserve(kMaxContactPoints);
                PendingContact& pc = newPairs_[newPairCount_++];
                pc.key = key;
                pc.a = c0;
                pc.b = c1;
                pc.colliderA = c0->component;
                pc.colliderB = c1->component;
                pc.bodyA = c0->owner ? c0->owner->component : nullptr;
                pc.bodyB = c1->owner ? c1->owner->component : nullptr;
                pc.trigger = trigger;
                pc.relativeVelocity = bt::vec(velocityOf(c0) - velocityOf(c1));
                pc.points.clear();
                it = newPairs_.begin() + static_cast<std::ptrdiff_t>(newPairCount_ - 1);
            }
            PendingContact& pc = *it;
            if (pc.points.size() >= kMaxContactPoints) continue;
            const float flip = pc.a == c0 ? 1.0f : -1.0f;
            pc.points.push_back({bt::vec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                 bt::vec(p.m_normalWorldOnB) * flip, p.getDistance()});
        }
    }
}

namespace {

// The objects that hear about a collider: its own, and its body's when that is another one.
struct Listeners {
    GameObject* objects[2] = {nullptr, nullptr};
    int count = 0;
};
Listeners listeners(Collider* collider, RigidBody* body) {
    Listeners out;
    out.objects[out.count++] = &collider->gameObject();
    if (body && &body->gameObject() != out.objects[0]) out.objects[out.count++] = &body->gameObject();
    return out;
}

template <class Fn>
void tell(const Listeners& to, std::vector<Component*>& comps, Fn fn) {
    for (int i = 0; i < to.count; ++i) {
        GameObject* o = to.objects[i];
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        // Callbacks may add components; those hear the next contact, not this one.
        comps.clear();
        for (auto& c : o->components()) comps.push_back(c.get());
        for (size_t k = 0; k < comps.size(); ++k)
            if (comps[k]->isActiveAndEnabled() && o->activeInHierarchy()) fn(*comps[k]);
    }
}

}  // namespace

void PhysicsSystem::deliver() {
    // Nothing steps while the callbacks run, so the list stays as it is.
    std::vector<Component*>& comps = listenersScratch_;
    const size_t count = newPairCount_;
    for (size_t i = 0; i < count; ++i) {
        PendingContact& pc = newPairs_[i];
        Collider* a = pc.colliderA.get();
        Collider* b = pc.colliderB.get();
        if (!a || !b) continue;
        const Listeners toA = listeners(a, pc.bodyA.get());
        const Listeners toB = listeners(b, pc.bodyB.get());
        if (pc.trigger) {
            tell(toA, comps, [&](Component& c) { c.onTriggerEnter(*b); });
            tell(toB, comps, [&](Component& c) { c.onTriggerEnter(*a); });
            continue;
        }
        Collision& hitA = *hitA_;
        hitA.collider = b;
        hitA.gameObject = &b->gameObject();
        hitA.rigidbody = pc.bodyB.get();
        hitA.thisCollider = a;
        hitA.contacts.assign(pc.points.begin(), pc.points.end());
        hitA.relativeVelocity = pc.relativeVelocity;
        Collision& hitB = *hitB_;
        hitB.collider = a;
        hitB.gameObject = &a->gameObject();
        hitB.rigidbody = pc.bodyA.get();
        hitB.thisCollider = b;
        hitB.contacts.assign(pc.points.begin(), pc.points.end());
        for (ContactPoint& p : hitB.contacts) p.normal = -p.normal;
        hitB.relativeVelocity = -pc.relativeVelocity;
        tell(toA, comps, [&](Component& c) { c.onCollisionEnter(hitA); });
        tell(toB, comps, [&](Component& c) { c.onCollisionEnter(hitB); });
    }
    newPairCount_ = 0;
}

// ---------------------------------------------------------------- rays

namespace {

struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, const PhysicsSystem& sys, const physics::RaycastFilter& f)
        : ClosestRayResultCallback(from, to), system(sys), filter(f) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        if (!filter.ignoreBody) return true;
        return system.bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != filter.ignoreBody;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = system.colliderOf(r.m_collisionObject, child);
        if (!c || !acceptable(*c)) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    bool acceptable(const Collider& c) const {
        const int layer = c.gameObject().layer();
        const uint32_t bit = layer >= 0 && layer < 32 ? (1u << layer) : 1u;
        if (!(filter.layerMask & bit)) return false;
        if (c.isTrigger() && !filter.hitTriggers) return false;
        return !filter.accept || filter.accept(c);
    }

    const PhysicsSystem& system;
    const physics::RaycastFilter& filter;
    Collider* collider = nullptr;
};

}  // namespace

bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                            const physics::RaycastFilter& filter) {
    const float len = glm::length(direction);
    if (!(len > 1e-9f) || !std::isfinite(len)) {
        log::error("raycast from (", origin.x, ", ", origin.y, ", ", origin.z, ") has no direction");
        return false;
    }
    if (!(maxDistance > 0)) return false;
    const float reach = std::min(maxDistance, kMaxRayLength);
    const Vec3 to = origin + direction / len * reach;
    syncForRay(origin, to);
    NearestRay ray(bt::vec(origin), bt::vec(to), *this, filter);
    ray.m_collisionFilterGroup = kRayGroup;
    ray.m_collisionFilterMask = kDynamic | kStatic | kKinematic | (filter.hitTriggers ? kTrigger : 0);
    world_->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit() || !ray.collider) return false;
    hit.collider = ray.collider;
    hit.rigidbody = ownerOf(*ray.collider);
    hit.gameObject = &ray.collider->gameObject();
    hit.point = bt::vec(ray.m_hitPointWorld);
    hit.normal = glm::normalize(bt::vec(ray.m_hitNormalWorld));
    hit.distance = ray.m_closestHitFraction * reach;
    return true;
}

}  // namespace eng
