#pragma once
namespace eng {
// Describes RigidBody and the colliders to the inspector, so content files set
// "RigidBody.mass", "BoxCollider.size" and the rest. Safe to call more than once.
void registerPhysicsTypes();
}  // namespace eng
