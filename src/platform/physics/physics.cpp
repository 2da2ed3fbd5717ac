/*
 * Makes the physics types known to the type registry and forwards scene-level queries to the
 * scene's physics world. It also resolves a contact's other object, transform and body through the
 * other collider, so those calls are bound to the lifetime of the hook's pointers.
 */
#include "platform/physics/physics.h"

#include "platform/scene/game_object.h"

namespace ph {

void RegisterPhysicsComponents(TypeRegistry& registry) {
    registry.Add<RigidBody>("RigidBody");
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    registry.Add<CapsuleCollider>("CapsuleCollider");
    registry.Add<MeshCollider>("MeshCollider");
}

GameObject& ContactInfo::otherObject() const { return collider->gameObject(); }

Transform& ContactInfo::otherTransform() const { return collider->transform(); }

RigidBody* ContactInfo::otherRigidBody() const { return collider->attachedRigidBody(); }

bool Physics::Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance,
                      uint32_t layerMask, RaycastHit* hit) {
    // A scene without a physics world reports no hit, and hit is then left untouched.
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    return world && world->Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<Collider*> Physics::OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                              uint32_t layerMask) {
    // The lookup does not create a world, so a query on a scene without one just returns an empty
    // list.
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    return world ? world->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

}  // namespace ph
