#pragma once
// The nearest collider a ray met. The pointers are valid until the objects go.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {

class Collider;
class RigidBody;

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;    // nullptr for static geometry
    GameObject* gameObject = nullptr;  // the collider's object
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;  // m from the ray's origin

    const std::string& tag() const { return gameObject->tag(); }
    const std::string& name() const { return gameObject->name(); }
};

}  // namespace eng
