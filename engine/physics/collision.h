#pragma once
// What a component hears when its object starts touching another collider.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {

class Collider;
class RigidBody;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // world, between the two surfaces
    Vec3 normal{0, 0, 0};  // from the other collider towards this one
    float separation = 0;  // m; negative while the shapes overlap
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    RigidBody* rigidbody = nullptr;    // the other body; nullptr for static geometry
    Collider* thisCollider = nullptr;  // this side's collider that was touched
    std::vector<ContactPoint> contacts;
    // This body's velocity minus the other's (m/s), as they met: before the step's contact
    // response, so a truck driven into a wall at 10 m/s reads 10 m/s.
    Vec3 relativeVelocity{0, 0, 0};

    const std::string& tag() const { return gameObject->tag(); }
};

}  // namespace eng
