#pragma once
// The result of a ray query.

#include "platform/scene/math.h"

#include <string>

namespace ph {

class Collider;
class GameObject;
class RigidBody;

// Pointers are valid until the end of the frame (destruction is deferred); keep a Ref to hold on longer.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;    // the collider's object
    RigidBody* rigidBody = nullptr;  // the body the collider belongs to, or null when static
    std::string tag;                 // the collider object's tag
    Vec3 point{0.f};
    Vec3 normal{0.f};      // unit surface normal, facing the ray's origin
    float distance = 0.f;  // metres from the ray's origin
    // Mesh colliders: the triangle's per-vertex uv interpolated at the hit. Box colliders: 0..1 over
    // the face that was hit, u to the right and v up as seen from outside (top and bottom faces:
    // v towards +z and -z of the box). Spheres and capsules: zero.
    Vec2 textureCoord{0.f};
};

}  // namespace ph
