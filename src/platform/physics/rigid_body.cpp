/*
 * Collects what game code asks of a body and ties the component to the scene's PhysicsWorld. The
 * setters, forces, moves and sleep calls only store values and flags in the component; no Bullet
 * object is touched here. Enabling registers the body with the PhysicsWorld, and disabling
 * unregisters it through the stored world pointer.
 */
#include "platform/physics/rigid_body.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <string>

namespace ph {
namespace {
void Reject(const RigidBody& rb, const char* what) {
    Debug::LogWarning(std::string("RigidBody ") + what + " on '" + rb.gameObject().name() +
                      "': not a finite value, ignored");
}
}  // namespace

void RigidBody::SetVelocity(const Vec3& v) {
    if (!IsFinite(v)) return Reject(*this, "SetVelocity");
    // velocity() returns the new value at once; the flag tells this request apart from a value
    // mirrored from the simulation.
    velocity_ = v;
    velocitySet_ = true;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (!IsFinite(w)) return Reject(*this, "SetAngularVelocity");
    angularVelocity_ = w;
    angularVelocitySet_ = true;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (!IsFinite(force)) return Reject(*this, "AddForce");
    // Calls add up within their mode: two impulses of (1, 0, 0) leave (2, 0, 0) in impulse_. The
    // sums stay apart because mass and step length enter each mode differently.
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

void RigidBody::MovePosition(const Vec3& position) {
    if (!IsFinite(position)) return Reject(*this, "MovePosition");
    movePosition_ = position;
    hasMovePosition_ = true;
}

void RigidBody::MoveRotation(const Quat& rotation) {
    // A quaternion of almost no length has no usable direction to normalize. Others may have any
    // length: (2, 0, 0, 0) is stored as (1, 0, 0, 0).
    if (!IsFinite(rotation) || glm::length(rotation) < 1e-6f) return Reject(*this, "MoveRotation");
    moveRotation_ = glm::normalize(rotation);
    hasMoveRotation_ = true;
}

void RigidBody::Sleep() { sleepRequest_ = SleepRequest::Sleep; }

void RigidBody::WakeUp() { sleepRequest_ = SleepRequest::Wake; }

void RigidBody::OnEnable() {
    if (Scene* s = scene()) s->EnsureSystem<PhysicsWorld>().Register(*this);
}

void RigidBody::OnDisable() {
    // world_ is null when enabling found no scene, and then there is nothing to undo.
    if (world_) world_->Unregister(*this);
}

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("freezeRotation", &RigidBody::freezeRotation)
        .Field("continuousCollision", &RigidBody::continuousCollision);
}

}  // namespace ph
