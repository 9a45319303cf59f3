#pragma once
// Rigid-body physics on Bullet. Add it with world.addSystem<PhysicsSystem>(); RigidBody and the
// colliders join it when they become active and leave it when they are deactivated, disabled
// or destroyed (a pooled object that comes back is put in again at its placement, at rest).
//
// Each fixed step (World calls onPhysicsStep after the components' physics steps):
//   1. additions, removals and shape changes are applied; transforms that code moved are
//      pushed to their bodies (see below); kinematic bodies take their transforms' placement;
//   2. Bullet advances exactly one step of `step` seconds;
//   3. dynamic bodies write their placement back (parents before children), and note it with
//      the placement the step began from, for drawing between steps (Transform::drawnShift);
//   4. collision-enter and trigger-enter callbacks go to both sides, once per touching episode;
//   5. changes the callbacks asked for are applied.
// Nothing is added to or removed from the Bullet world while it steps or while callbacks run.
//
// A transform set from code (its own or an ancestor's) teleports a dynamic body and keeps its
// velocities: traffic cars drive by moving their transforms and still fall, slide and get
// pushed by the truck; code that wants a dead stop sets the velocity to zero as well.
//
// Touching means Bullet holds contact points for the pair, which starts about 2 cm before the
// surfaces meet; an episode ends when the last point goes. Pairs are of colliders, so a body
// made of several boxes can hear one enter per box. Triggers meet dynamic and kinematic
// bodies only (not static geometry, not other triggers).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics/collision.h"
#include "engine/physics/raycast.h"

class btActionInterface;
class btVector3;
class btCollisionObject;
class btRigidBody;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;

namespace eng {

class Collider;
class Component;
class GameObject;
class RigidBody;
class Transform;
class World;

class PhysicsSystem : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void onPhysicsStep(World& world, float step) override;

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);

    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 const physics::RaycastFilter& filter = {});

    // Applies pending additions, removals and shape changes and pushes transforms moved by code
    // to their bodies. Steps and ray casts do it themselves; does nothing while stepping.
    void sync();

    // For engine packages built on Bullet (the vehicle): the world and the way back from
    // Bullet's objects to components. `childIndex` is the compound child (a ray's triangle
    // index or a contact's part index); -1 when unknown.
    btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }
    // Bullet actions run at the start of each step, before the bodies' velocities are
    // integrated (Bullet's own actions run after it): a vehicle's wheel forces go in here, so
    // that after the step a body's velocity is the one that moved it.
    void addPreStepAction(btActionInterface* action);
    void removePreStepAction(btActionInterface* action);
    Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
    RigidBody* bodyOf(const btCollisionObject* object) const;

    // Bodies and standalone collision objects (static geometry, triggers) in the simulation.
    size_t bodyCount() const;
    size_t standaloneCount() const;
    // Physics interpolation (on by default): each dynamic body's transform gets its poses
    // before and after every step, which drawing blends for the frame's time. It changes
    // nothing but what is drawn.
    void setInterpolation(bool on) { interpolation_ = on; }
    bool interpolation() const { return interpolation_; }

    // Wall time of the last fixed step, milliseconds (the debug overlay shows it).
    double lastStepMs() const { return lastStepMs_; }

    struct BodyRecord;
    struct ColliderRecord;
    struct PairFilter;

private:
    friend class RigidBody;
    friend class Collider;
    struct PendingContact;

    // From the components.
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void bodyChanged(RigidBody& body);
    void bodyMassChanged(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    RigidBody* ownerOf(const Collider& collider) const;

    void adopt(World& world);
    void flush();
    void resolveOwner(ColliderRecord& c);
    void rebuildBody(BodyRecord& b);
    void rebuildStandalone(ColliderRecord& c);
    void removeFromWorld(BodyRecord& b);
    void removeFromWorld(ColliderRecord& c);
    void wakeTouching(const btCollisionObject* object);
    void syncTransforms(bool beforeStep);
    // Before a ray: what it may meet is brought up to date; bodies code moved well away from
    // its path wait (still marked) for a later ray or the next step.
    void syncForRay(const Vec3& from, const Vec3& to);
    static bool mayMeet(BodyRecord& b, const btVector3& lo, const btVector3& hi);
    void syncBody(BodyRecord& b, bool beforeStep);
    void syncCollider(ColliderRecord& c);
    // The colliders code moved, then whatever that left to rebuild (both syncs end so).
    void syncMovedColliders();
    // Marks the records on and below the transforms code moved since the last sync.
    void takeMoves();
    void watch(const Transform& t, BodyRecord* body, ColliderRecord* collider);
    void unwatch(const Transform& t, BodyRecord* body, ColliderRecord* collider);
    void writeBack();
    void tidyStillTree();
    // A body the step left with a NaN or infinity goes back to its last sound pose, at rest.
    void restoreBroken();
    static bool sound(const btRigidBody& rb);
    static bool interpolated(const BodyRecord& b);
    void notePosesBefore();
    void notePosesAfter(uint64_t step);
    void followAfterStep();
    void collectContacts();
    void deliver();
    ColliderRecord* recordOf(const btCollisionObject* object, int childIndex) const;
    static void tickCallback(btDynamicsWorld* world, float step);
    static void preTickCallback(btDynamicsWorld* world, float step);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<PairFilter> pairFilter_;  // outlives the world that calls it
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Vec3 gravity_{0, -9.81f, 0};

    std::vector<std::unique_ptr<BodyRecord>> bodies_;        // in order of joining
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // in order of joining
    std::vector<BodyRecord*> writeOrder_;                     // shallow objects first
    std::vector<btActionInterface*> preStepActions_;          // not owned
    // Followed after every step: kinematic bodies, and triggers riding on a body (listed again
    // whenever records join, leave or change kind).
    std::vector<BodyRecord*> kinematicFollowers_;
    std::vector<ColliderRecord*> ridingFollowers_;
    bool followersDirty_ = true;
    // Records by the transform they sit on, to find what code moved; and those to look at.
    struct Watch {
        BodyRecord* body = nullptr;
        std::vector<ColliderRecord*> colliders;
    };
    std::unordered_map<const Transform*, Watch> watched_;
    std::vector<BodyRecord*> movedBodies_;
    std::vector<ColliderRecord*> movedColliders_;
    std::vector<const GameObject*> walk_;
    World* engineWorld_ = nullptr;
    uint32_t nextId_ = 1;
    bool structureDirty_ = false;
    bool orderDirty_ = false;
    bool busy_ = false;  // inside the step or its callbacks
    bool adopted_ = false;
    bool interpolation_ = true;
    double lastStepMs_ = 0;
    // Standalone colliders placed since the broadphase's still tree was last rebuilt, and the
    // steps since the last of them (Bullet moves an unmoved object there after two passes).
    static constexpr size_t kTidyBatch = 64;
    static constexpr int kSettleSteps = 3;
    size_t placedSinceTidy_ = 0;
    int stepsSincePlaced_ = 0;

    // Touching pairs of collider ids: the last step's (sorted) and the one being collected.
    // Vectors kept from step to step, so a step with the same contacts allocates nothing.
    std::vector<uint64_t> touching_;
    std::vector<uint64_t> touchingNow_;
    // New pairs of this step: the first newPairCount_ (the slots are reused, points and all).
    std::vector<PendingContact> newPairs_;
    size_t newPairCount_ = 0;
    std::vector<Component*> listenersScratch_;
    std::unique_ptr<Collision> hitA_, hitB_;  // reused for their contact lists
};

}  // namespace eng
