#pragma once
// A simulated body. Dynamic bodies are moved by the physics and their poses written back to the
// transform after every step; kinematic bodies follow their transform (or MovePosition) and push
// dynamic bodies out of the way. The colliders on the body's object and its descendants (down to
// the next RigidBody) form its shape; a body without colliders still moves but touches nothing.
//
// Velocity and force calls take effect at the next physics step. Non-finite arguments are
// logged and ignored, so nothing invalid ever reaches the simulation.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

namespace ph {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons; velocity += force / mass * step, for one step
    Acceleration,    // m/s^2;  velocity += acceleration * step, for one step
    Impulse,         // N s;    velocity += impulse / mass
    VelocityChange,  // m/s;    velocity += change
};

class RigidBody final : public Component {
public:
    float mass = 1.f;           // kg, > 0
    float drag = 0.f;           // 1/s: velocity shrinks by drag * step each step
    float angularDrag = 0.05f;  // 1/s, the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;       // the simulation never turns the body (game code still may)
    bool continuousCollision = false;  // swept tests for small fast bodies (single convex collider)

    Vec3 velocity() const { return velocity_; }
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const { return angularVelocity_; }  // rad/s, world axes
    void SetAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    // Moves the body to a world pose during the next step: a kinematic body sweeps there (and pushes
    // what is in the way), a dynamic body is placed there keeping its velocity.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<RigidBody>& t);

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;  // set while registered
    int physicsId_ = 0;

    // Mirror of the simulation, and requests for the next step.
    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};
    bool velocitySet_ = false;
    bool angularVelocitySet_ = false;
    Vec3 force_{0.f};
    Vec3 acceleration_{0.f};
    Vec3 impulse_{0.f};
    Vec3 velocityChange_{0.f};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_{0.f};
    Quat moveRotation_{1.f, 0.f, 0.f, 0.f};
    enum class SleepRequest { None, Sleep, Wake };
    SleepRequest sleepRequest_ = SleepRequest::None;  // the last of Sleep() / WakeUp() before the step
    bool sleeping_ = false;
};

}  // namespace ph
