#include "engine/inspector/core_types.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/inspector/type_builder.h"

namespace eng {

void Transform::describe(TypeBuilder<Transform>& t) {
    t.property("position", [](const Transform& x) { return x.position(); },
               [](Transform& x, Vec3 v) { x.setPosition(v); });
    t.property("localPosition", [](const Transform& x) { return x.localPosition(); },
               [](Transform& x, Vec3 v) { x.setLocalPosition(v); });
    t.property("rotation", [](const Transform& x) { return x.eulerAngles(); },
               [](Transform& x, Vec3 v) { x.setEulerAngles(v); });
    t.property("localRotation", [](const Transform& x) { return x.localEulerAngles(); },
               [](Transform& x, Vec3 v) { x.setLocalEulerAngles(v); });
    t.property("localScale", [](const Transform& x) { return x.localScale(); },
               [](Transform& x, Vec3 v) { x.setLocalScale(v); });
    t.readOnly("lossyScale", [](const Transform& x) { return x.lossyScale(); });
    t.readOnly("forward", [](const Transform& x) { return x.forward(); });
    t.readOnly("childCount", [](const Transform& x) { return x.childCount(); });
    // For content and scenarios: hang an object under another (nullptr: a root), keeping its
    // world placement or not.
    t.operation<void, GameObject*, bool>("SetParent", [](Transform& x, GameObject* parent, bool keepWorldPlacement) {
        x.setParent(parent ? &parent->transform() : nullptr, keepWorldPlacement);
    });
}

void registerCoreTypes() { registerType<Transform>("Transform"); }

}  // namespace eng
