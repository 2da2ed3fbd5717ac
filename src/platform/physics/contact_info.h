#pragma once
// What a contact hook is told about one touching pair of colliders.

#include "platform/scene/math.h"

namespace ph {

class Collider;
class GameObject;
class RigidBody;
class Transform;

// Delivered to OnContactStay / OnContactExit, once per touching pair and physics step. Both
// pointers are valid during the hook only.
struct ContactInfo {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // ours
    Vec3 point{0.f};                   // first contact point, on the other collider's surface
    Vec3 normal{0.f, 1.f, 0.f};        // unit, pointing from the other collider towards this one
    float separation = 0.f;            // metres; <= 0 when touching or overlapping

    GameObject& otherObject() const;
    Transform& otherTransform() const;
    RigidBody* otherRigidBody() const;  // null when the other collider is static
};

}  // namespace ph
