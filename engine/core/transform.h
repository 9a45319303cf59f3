#pragma once
// Placement of an object: local position, rotation and scale relative to the parent.
// Setting a placement from code counts as a teleport for the physics (userVersion rises).
// The world placement is kept, worked out again only after this transform or an ancestor moved
// (a change marks the subtree below; reading it refreshes the chain above).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Transform : public Component {
public:
    static void describe(TypeBuilder<Transform>& t);
    ~Transform() override;
    // Bounds of what content and scenarios may set, per part: metres, scale factors, degrees.
    // Placements far past the map, and sizes past any model, only feed infinities onwards.
    static constexpr double kMaxPlacement = 1e7, kMaxScale = 1e5, kMaxAngle = 1e6;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(math::euler(e)); }

    Vec3 position() const {
        refresh();
        return worldPosition_;
    }
    Quat rotation() const {
        refresh();
        return worldRotation_;
    }
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    Vec3 lossyScale() const {
        refresh();
        return worldScale_;
    }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(math::euler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }

    // Turns the object so that its forward points at `target`.
    void lookAt(const Vec3& target, const Vec3& up = math::kUp);
    // Rotates about an axis; in the object's own frame when `local`, else about the world axis.
    void rotate(const Vec3& axis, float degrees, bool local = true);
    void translate(const Vec3& delta) { setPosition(position() + delta); }

    const Mat4& localToWorldMatrix() const {
        refresh();
        return world_;
    }
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const;

    Transform* parent() const;
    void setParent(Transform* parent, bool keepWorldPlacement = true);
    int childCount() const;
    Transform* child(int index) const;
    int siblingIndex() const;

    // Rises with each placement set from code; physics compares it to see teleports.
    uint32_t userVersion() const { return userVersion_; }
    // Set by a system that keeps records on this transform (the physics): only moves at or
    // above a watched transform are collected for it (World::takeMoves), and a walk over what
    // moved looks up only the watched ones and goes only where some are below.
    void setMoveWatched(bool on);
    bool moveWatched() const { return moveWatched_; }
    bool watchedAtOrBelow() const { return watchedBelow_ > 0; }
    // For the physics: writes the world placement without counting as a teleport.
    void setFromSimulation(const Vec3& worldPos, const Quat& worldRot);

    // Drawing between physics steps (physics interpolation). The physics gives a body's
    // transform its world poses before and after physics step number `step`; drawing shows
    // their blend for the frame's time and moves what hangs below along with it. Nothing else
    // reads it: logic, scenarios and saves see the stepped placement.
    void setStepPoses(uint64_t step, const Vec3& beforePos, const Quat& beforeRot, const Vec3& afterPos,
                      const Quat& afterRot);
    // Drawn with a leader: takes the leader's drawn shift (its move, not its turn), so that a
    // camera that follows a body in code keeps its place next to the drawn body.
    void setDrawnWith(Transform* leader) { drawnWith_ = leader; }
    // The world-space shift drawing applies to this transform at `fraction` (0..1) of the step
    // after physics step `lastStep`: from its own poses or the nearest ancestor's, else from its
    // leader's. False (and identity) when nothing moves it: no poses of that step, or code
    // placed it since that step.
    bool drawnShift(uint64_t lastStep, float fraction, Mat4& shift) const;
    // The world matrix and placement as drawn.
    Mat4 drawnMatrix(uint64_t lastStep, float fraction) const;
    void drawnPose(uint64_t lastStep, float fraction, Vec3& pos, Quat& rot) const;

private:
    friend class GameObject;
    friend class World;
    void refresh() const {
        if (worldDirty_) computeWorld();
    }
    void computeWorld() const;
    // This one and everything below it must work out the world placement again.
    void markMoved();
    // Code moved it (or hung it elsewhere): a teleport for whoever watches (World::movedByCode).
    void movedByCode();
    void placeWorld(const Vec3& p, const Quat& q);

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint32_t userVersion_ = 0;
    bool moveNoted_ = false;  // in the World's list of transforms moved by code
    bool moveWatched_ = false;
    uint32_t watchedBelow_ = 0;  // watched transforms here and below
    // Adds `n` to the count of this transform and every ancestor.
    void countWatched(int64_t n);
    // The world placement as last worked out; a clean transform has clean ancestors.
    mutable bool worldDirty_ = true;
    mutable Mat4 world_{1.0f};
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};

    struct StepPoses {
        uint64_t step = 0;
        Vec3 beforePos{0, 0, 0}, afterPos{0, 0, 0};
        Quat beforeRot{1, 0, 0, 0}, afterRot{1, 0, 0, 0};
    };
    bool ownShift(uint64_t lastStep, float fraction, Mat4& shift) const;
    const Transform* steppedAtOrAbove(uint64_t lastStep) const;
    std::unique_ptr<StepPoses> stepPoses_;  // made when a body first steps, kept while it lives
    Ref<Transform> drawnWith_;
};

}  // namespace eng
