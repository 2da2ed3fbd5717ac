/*
 * Links a collider to its scene's physics world: enabling registers it, disabling unregisters it,
 * and setters in between pass their change on through NoteChange.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ph {

RigidBody* Collider::attachedRigidBody() const {
    // Meshes stay static even below a body, so the walk up the parents is skipped.
    if (kind() == ColliderKind::Mesh) return nullptr;
    // A disabled body does not end the search; an enabled one further up can still own the
    // collider.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (RigidBody* rb : t->gameObject().GetComponents<RigidBody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;  // set every frame by some: the same value changes nothing
    isTrigger_ = trigger;
    NoteChange(false);
}

void Collider::SetLayer(int newLayer) {
    if (newLayer == layer_) return;
    layer_ = newLayer;
    NoteChange(false);
}

void Collider::NoteChange(bool movesShape) {
    // Changes made while unregistered are stored in the fields but reported to nobody.
    if (world_) world_->ColliderChanged(*this, movesShape);
}

void Collider::OnEnable() {
    if (Scene* s = scene()) s->EnsureSystem<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

}  // namespace ph
