/*
 * Keeps an object's local placement and derives the world placement from it on demand. A setter
 * stores local values, marks the subtree dirty and reports a move made by code; the next read
 * recomputes through the parents. World setters first convert into the parent's space, and the
 * simulation's writes share that conversion without the report. Drawing stays apart: the shift
 * methods turn the poses of the last physics step into a world-space correction and leave the
 * stored placement alone.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace eng {

Transform::~Transform() {
    // The World's list holds a raw pointer to a noted transform, so the World must hear of it
    // before this one is gone.
    if (moveNoted_) gameObject().world().forgetMove(this);
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markMoved();
    movedByCode();
}
void Transform::setLocalRotation(const Quat& q) {
    // Kept at unit length, as the inverse and product formulas for rotations here rely on it.
    localRotation_ = glm::normalize(q);
    markMoved();
    movedByCode();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markMoved();
    movedByCode();
}

void Transform::movedByCode() {
    // Counted before the early return, so the version rises even when the move is not collected.
    ++userVersion_;
    // Nothing here or below is followed: the move concerns nobody (a wheel turning).
    if (moveNoted_ || watchedBelow_ == 0) return;
    World& w = gameObject().world();
    if (!w.tracksMoves()) return;
    // Set together with the push, so a transform is in the list once however often it moves.
    moveNoted_ = true;
    w.movedByCode_.push_back(this);
}

void Transform::setMoveWatched(bool on) {
    // A repeated call must not count twice: each change adds exactly 1 or -1 to this transform and
    // every ancestor.
    if (on == moveWatched_) return;
    moveWatched_ = on;
    countWatched(on ? 1 : -1);
}

void Transform::countWatched(int64_t n) {
    // The sum is made in signed 64 bits, so a negative `n` lowers the unsigned count properly: 3 +
    // (-1) = 2.
    for (Transform* t = this; t; t = t->parent()) t->watchedBelow_ = static_cast<uint32_t>(t->watchedBelow_ + n);
}

void Transform::markMoved() {
    // Below a dirty transform everything is dirty already.
    if (worldDirty_) return;
    // The first move after a read walks the subtree; further ones stop at the test above until
    // something is read again.
    worldDirty_ = true;
    for (GameObject* c : gameObject().children()) c->transform().markMoved();
}

void Transform::computeWorld() const {
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    if (const Transform* p = parent()) {
        // The parent must be clean before its matrix is used, which also keeps the rule that a
        // clean transform has clean ancestors.
        p->refresh();
        world_ = p->world_ * local;
        worldPosition_ = Vec3(p->world_ * Vec4(localPosition_, 1.0f));
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        // Multiplied part by part, so it is only approximate under a turned child. With a parent
        // scaled (2, 1, 1) and a child turned 90 degrees about z, the matrix stretches the child's
        // y axis, yet this still says (2, 1, 1).
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

// A scale of 0 here or in an ancestor leaves the matrix without an inverse.
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

Vec3 Transform::inverseTransformDirection(const Vec3& world) const {
    // Undoes the rotation only; scale is left out, so the length stays the same.
    return glm::inverse(rotation()) * world;
}

void Transform::setPosition(const Vec3& p) {
    if (Transform* par = parent())
        localPosition_ = par->inverseTransformPoint(p);
    else
        localPosition_ = p;
    markMoved();
    movedByCode();
}

void Transform::setRotation(const Quat& q) {
    if (Transform* par = parent())
        localRotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
    else
        localRotation_ = glm::normalize(q);
    markMoved();
    movedByCode();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    placeWorld(p, q);
    movedByCode();
    ++userVersion_;  // as two separate sets would
}

// Leaves out `movedByCode`, so that poses written by the simulation do not count as teleports.
void Transform::placeWorld(const Vec3& p, const Quat& q) {
    if (Transform* par = parent()) {
        localPosition_ = par->inverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    markMoved();
}

void Transform::setFromSimulation(const Vec3& worldPos, const Quat& worldRot) { placeWorld(worldPos, worldRot); }

void Transform::setStepPoses(uint64_t step, const Vec3& beforePos, const Quat& beforeRot, const Vec3& afterPos,
                             const Quat& afterRot) {
    // Allocated once, then overwritten each step. The values below follow the struct's order, both
    // positions before both rotations, unlike the parameters.
    if (!stepPoses_) stepPoses_ = std::make_unique<StepPoses>();
    *stepPoses_ = {step, beforePos, afterPos, beforeRot, afterRot};
}

bool Transform::ownShift(uint64_t lastStep, float fraction, Mat4& shift) const {
    // Needs `stepPoses_` to be set; callers get here through `steppedAtOrAbove`, which has checked
    // it.
    const StepPoses& p = *stepPoses_;
    if (p.step != lastStep) return false;
    // Code that placed it after the step (a teleport, a reset) shows where code put it.
    const Vec3 at = position();
    const Quat turn = rotation();
    // The dot product is the cosine of half the angle between the turns, so the limit is about
    // 0.16 degrees. Its absolute value is taken because q and -q are the same rotation.
    if (math::distance(at, p.afterPos) > 1e-4f || std::fabs(glm::dot(turn, p.afterRot)) < 1 - 1e-6f) return false;
    const float f = math::clamp01(fraction);
    const Vec3 drawnAt = math::lerp(p.beforePos, p.afterPos, f);
    const Quat drawnTurn = math::slerp(p.beforeRot, p.afterRot, f);
    // drawn = shift * stepped, for the body and for everything it carries.
    shift = glm::translate(Mat4(1), drawnAt) * glm::mat4_cast(drawnTurn * glm::inverse(turn)) *
            glm::translate(Mat4(1), -at);
    return true;
}

const Transform* Transform::steppedAtOrAbove(uint64_t lastStep) const {
    // Poses of an earlier step belong to a body that left the simulation or turned kinematic:
    // what it carries now rides on the body below it, if any.
    for (const Transform* t = this; t; t = t->parent())
        if (t->stepPoses_ && t->stepPoses_->step == lastStep) return t;
    return nullptr;
}

bool Transform::drawnShift(uint64_t lastStep, float fraction, Mat4& shift) const {
    shift = Mat4(1);
    // The nearest body rules: a box on the truck bed moves by its own poses, a camera hung on
    // the truck by the truck's.
    if (const Transform* body = steppedAtOrAbove(lastStep)) return body->ownShift(lastStep, fraction, shift);
    for (const Transform* t = this; t; t = t->parent()) {
        const Transform* leader = t->drawnWith_.get();
        if (!leader) continue;
        const Transform* body = leader->steppedAtOrAbove(lastStep);
        Mat4 full(1);
        if (!body || !body->ownShift(lastStep, fraction, full)) return false;
        // Only the move: the follower turns on its own terms.
        const Vec3 at = leader->position();
        // Taken at the leader's own position, so a leader hung off a turning body passes on its
        // swing as a move.
        shift = glm::translate(Mat4(1), Vec3(full * Vec4(at, 1)) - at);
        return true;
    }
    return false;
}

Mat4 Transform::drawnMatrix(uint64_t lastStep, float fraction) const {
    Mat4 shift(1);
    if (!drawnShift(lastStep, fraction, shift)) return localToWorldMatrix();
    return shift * localToWorldMatrix();
}

void Transform::drawnPose(uint64_t lastStep, float fraction, Vec3& pos, Quat& rot) const {
    pos = position();
    rot = rotation();
    Mat4 shift(1);
    if (!drawnShift(lastStep, fraction, shift)) return;
    pos = Vec3(shift * Vec4(pos, 1));
    // The shift holds only moves and turns, no scale, so its 3x3 part converts straight to a
    // rotation.
    rot = glm::normalize(glm::quat_cast(glm::mat3(shift)) * rot);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction; the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(math::lookRotation(dir, up));
}

void Transform::rotate(const Vec3& axis, float degrees, bool local) {
    Quat r = math::angleAxis(degrees, axis);
    if (local)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::setParent(Transform* p, bool keepWorldPlacement) {
    gameObject().setParent(p ? &p->gameObject() : nullptr, keepWorldPlacement);
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::child(int index) const {
    GameObject* c = gameObject().child(index);
    return c ? &c->transform() : nullptr;
}

int Transform::siblingIndex() const { return gameObject().siblingIndex(); }

}  // namespace eng
