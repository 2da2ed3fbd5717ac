#pragma once
// The scene's rigid-body world (one per scene: scene.EnsureSystem<PhysicsWorld>(), which every
// collider and body does when it is enabled).
//
// One physics step (FixedStep, after every fixed tick):
//   1. push what game code changed: new, removed or edited colliders and bodies, transforms of
//      static and kinematic colliders that moved, dynamic bodies whose transform was set directly
//      (a teleport that keeps the velocity), velocities and forces;
//   2. simulate once by the step length;
//   3. write dynamic poses and velocities back;
//   4. build the step's set of touching pairs and deliver its events: contact stay for every pair
//      of solid colliders within kContactDistance of each other (at least one side dynamic), trigger
//      enter (first step) and stay for every trigger overlap of the real shapes (at least one side
//      with a RigidBody), then contact exit and trigger exit for pairs that ended.
// Events go to the components of the collider's object and, if different, of its body's object.
// A pair also ends, with its exit delivered at once, when a side is disabled, deactivated or
// destroyed.
//
// Queries see the poses of the last step plus colliders added since; SyncTransforms pushes moved
// transforms now.

#include "platform/physics/raycast_hit.h"
#include "platform/scene/math.h"
#include "platform/scene/scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ph {

class Collider;
class RigidBody;

// Which colliders a ray passes over (true: not hit, look further).
using RaySkip = std::function<bool(const Collider&)>;
// Whether a fan's hit settles what its caller asks (see RaycastFirstFan).
using RayFanStop = std::function<bool(const RaycastHit&)>;

constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);
constexpr float kMaxRayDistance = 10000.f;
// Solid colliders closer than this (metres) touch; the creatures are centimetres long.
constexpr float kContactDistance = 0.001f;

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);

    // Colliders on layers a and b never touch each other (symmetric).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Closest hit along the ray (direction need not be unit), ignoring triggers, colliders that
    // contain the origin and layers outside layerMask.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kMaxRayDistance,
                 uint32_t layerMask = kDefaultRaycastLayers, RaycastHit* hit = nullptr);
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = kMaxRayDistance, uint32_t layerMask = kDefaultRaycastLayers) {
        return Raycast(origin, direction, maxDistance, layerMask, &hit);
    }
    // Every collider along the ray (its nearest hit), nearest first, by the same rules.
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = kMaxRayDistance,
                                       uint32_t layerMask = kDefaultRaycastLayers);
    // RaycastAll's first hit that skip does not pass over, found without the others.
    bool RaycastFirst(const Vec3& origin, const Vec3& direction, float maxDistance, const RaySkip& skip,
                      RaycastHit* hit, uint32_t layerMask = kDefaultRaycastLayers);
    // RaycastFirst from one origin to each end, in one walk of the broadphase: a camera's rays to
    // the corners round its far end. hits[i] is the hit towards ends[i], if any. stop, if given,
    // is asked of each hit as it is found, in the order of ends: true ends the fan there (the rays
    // not cast yet are left without a hit), for a caller that one hit near enough already answers.
    void RaycastFirstFan(const Vec3& origin, const std::vector<Vec3>& ends, const RaySkip& skip,
                         std::vector<std::optional<RaycastHit>>& hits,
                         uint32_t layerMask = kDefaultRaycastLayers, const RayFanStop& stop = nullptr);
    // False when no raycast along these can hit any collider of the body: the ray misses the
    // bounds the query walk offers shapes by. Cheap; true says only that a hit is possible (and
    // is the answer for a body outside the simulation).
    bool RayMayHit(const RigidBody& body, const Vec3& origin, const Vec3& direction, float maxDistance);
    // Colliders whose shape overlaps the sphere (triggers included unless told otherwise).
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = true);

    // Pushes colliders, bodies and moved transforms into the simulation now.
    void SyncTransforms();

    size_t colliderCount() const;
    size_t bodyCount() const;

private:
    friend class Collider;
    friend class RigidBody;
    struct Impl;

    void Register(Collider& c);
    void Unregister(Collider& c);
    // A collider's setter ran; movesShape: the shape's offset in its object changed.
    void ColliderChanged(Collider& c, bool movesShape);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);

    Vec3 gravity_{0.f, -9.81f, 0.f};
    std::array<uint32_t, 32> ignoreMask_{};  // bit b of [a]: layers a and b ignore each other
    std::unique_ptr<Impl> impl_;
};

// Shorthands that find the scene's world; without one there is nothing to hit.
struct Physics {
    static bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction,
                        float maxDistance = kMaxRayDistance, uint32_t layerMask = kDefaultRaycastLayers,
                        RaycastHit* hit = nullptr);
    static bool Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kMaxRayDistance, uint32_t layerMask = kDefaultRaycastLayers) {
        return Raycast(scene, origin, direction, maxDistance, layerMask, &hit);
    }
    static std::vector<Collider*> OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                                uint32_t layerMask = kAllLayers);
};

}  // namespace ph
