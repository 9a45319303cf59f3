#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace eng {

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    ++userVersion_;
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    ++userVersion_;
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    ++userVersion_;
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    if (Transform* p = parent()) return p->localToWorldMatrix() * m;
    return m;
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

Vec3 Transform::position() const {
    if (Transform* p = parent()) return p->transformPoint(localPosition_);
    return localPosition_;
}

Quat Transform::rotation() const {
    if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
    return localRotation_;
}

Vec3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

void Transform::setPosition(const Vec3& p) {
    if (Transform* par = parent())
        localPosition_ = par->inverseTransformPoint(p);
    else
        localPosition_ = p;
    ++userVersion_;
}

void Transform::setRotation(const Quat& q) {
    if (Transform* par = parent())
        localRotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
    else
        localRotation_ = glm::normalize(q);
    ++userVersion_;
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

void Transform::setFromSimulation(const Vec3& worldPos, const Quat& worldRot) {
    const uint32_t v = userVersion_;
    setPosition(worldPos);
    setRotation(worldRot);
    userVersion_ = v;
}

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
