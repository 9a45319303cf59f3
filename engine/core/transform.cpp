#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace eng {

Transform::~Transform() {
    if (moveNoted_) gameObject().world().forgetMove(this);
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markMoved();
    movedByCode();
}
void Transform::setLocalRotation(const Quat& q) {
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
    ++userVersion_;
    if (moveNoted_) return;
    World& w = gameObject().world();
    if (!w.tracksMoves()) return;
    moveNoted_ = true;
    w.movedByCode_.push_back(this);
}

void Transform::markMoved() {
    // Below a dirty transform everything is dirty already.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (GameObject* c : gameObject().children()) c->transform().markMoved();
}

void Transform::computeWorld() const {
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    if (const Transform* p = parent()) {
        p->refresh();
        world_ = p->world_ * local;
        worldPosition_ = Vec3(p->world_ * Vec4(localPosition_, 1.0f));
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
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

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

Vec3 Transform::inverseTransformDirection(const Vec3& world) const {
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

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - position();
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
