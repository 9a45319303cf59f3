/*
 * Lists what the inspector can read, set and call on a Transform, and registers that type.
 * Settable values go through accessor pairs, so a write runs the Transform's own setter, and the
 * builder checks all three parts of the vector against a range before that. World scale, forward
 * direction and child count have no setter and are read-only.
 */
#include "engine/inspector/core_types.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"

namespace eng {

namespace {
// The limits are symmetric and come from Transform's constants. A vector with one part outside is
// refused whole, with none of it applied.
constexpr Range kPlaceRange{-Transform::kMaxPlacement, Transform::kMaxPlacement};
constexpr Range kScaleRange{-Transform::kMaxScale, Transform::kMaxScale};
constexpr Range kAngleRange{-Transform::kMaxAngle, Transform::kMaxAngle};
}  // namespace

void Transform::describe(TypeBuilder<Transform>& t) {
    t.property("position", [](const Transform& x) { return x.position(); },
               [](Transform& x, Vec3 v) { x.setPosition(v); }, kPlaceRange);
    t.property("localPosition", [](const Transform& x) { return x.localPosition(); },
               [](Transform& x, Vec3 v) { x.setLocalPosition(v); }, kPlaceRange);
    t.property("rotation", [](const Transform& x) { return x.eulerAngles(); },
               [](Transform& x, Vec3 v) { x.setEulerAngles(v); }, kAngleRange);
    t.property("localRotation", [](const Transform& x) { return x.localEulerAngles(); },
               [](Transform& x, Vec3 v) { x.setLocalEulerAngles(v); }, kAngleRange);
    t.property("localScale", [](const Transform& x) { return x.localScale(); },
               [](Transform& x, Vec3 v) { x.setLocalScale(v); }, kScaleRange);
    t.readOnly("lossyScale", [](const Transform& x) { return x.lossyScale(); });
    t.readOnly("forward", [](const Transform& x) { return x.forward(); });
    t.readOnly("childCount", [](const Transform& x) { return x.childCount(); });
    // For content and scenarios: hang an object under another (nullptr: a root), keeping its
    // world placement or not.
    t.operation<void, GameObject*, bool>("SetParent", [](Transform& x, GameObject* parent, bool keepWorldPlacement) {
        // JSON null arrives as a null parent and must become a null transform, because
        // parent->transform() needs an object.
        x.setParent(parent ? &parent->transform() : nullptr, keepWorldPlacement);
    });
}

void registerCoreTypes() { registerType<Transform>("Transform"); }

}  // namespace eng
