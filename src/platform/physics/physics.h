#pragma once
// Rigid-body physics: bodies, colliders, contact and trigger events, raycasts.

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/reflection.h"

namespace ph {

// Registers RigidBody, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider with their
// authored fields.
void RegisterPhysicsComponents(TypeRegistry& registry);

}  // namespace ph
