#pragma once
// Walks its object along a path on the scene's navmesh, one step per frame tick (scaled time).
//
// Paths are computed at once inside SetDestination, so pathPending() is always false and
// remainingDistance() is the full path length right after a successful call. An unreachable
// destination (other island, nothing under it) is refused: SetDestination returns false, the
// agent drops its path and stands still, and pathStatus() says Partial or Invalid.
//
// Arrival: once the agent reaches its last corner (or comes within stoppingDistance of it), it
// sits exactly on that corner (or where it stopped), drops the path and reports a remaining
// distance of exactly 0. With no path the remaining distance is 0 too, so "not pending and 0
// remaining" means the agent is at rest.
//
// Moving the object's transform from outside is a warp: on its next tick or call the agent takes
// the new position (snapped to the mesh) and re-plans to its destination. There is no avoidance
// between agents.

#include "platform/nav/nav_mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

#include <memory>
#include <vector>

namespace ph {

class NavMeshAgent : public Component {
public:
    // Authored.
    float speed = 3.5f;            // top speed, m/s
    float angularSpeed = 120.f;    // deg/s turning to face the walking direction; 0 never turns
    float acceleration = 0.f;      // m/s^2; 0 = top speed at once and no braking
    float stoppingDistance = 0.f;  // metres short of the end that count as arrived
    float baseOffset = 0.f;        // height of the object's origin above the mesh, metres
    float radius = 0.25f;          // metres; informational, the mesh is baked for one agent size
    float height = 1.8f;           // metres; informational

    // Set: the agent keeps its path (and keeps planning) but does not move.
    bool isStopped = false;

    static void Describe(TypeBuilder<NavMeshAgent>& t);

    // Plans a path to target. False (and no movement) when the agent is disabled, off the mesh,
    // or the target cannot be reached.
    bool SetDestination(const Vec3& target);
    // The end of the current path on the mesh; the requested point when it could not be reached;
    // the agent's own position when it was never given one.
    Vec3 destination() const;
    float remainingDistance() const { return remaining_; }
    bool pathPending() const { return false; }
    bool hasPath() const { return !corners_.empty(); }
    NavPathStatus pathStatus() const { return status_; }
    // The agent's position on the mesh first, then the corners still ahead; empty without a path.
    std::vector<Vec3> pathCorners() const;
    Vec3 velocity() const { return velocity_; }
    bool isOnNavMesh() const { return onMesh_; }

    // Places the agent at the mesh point nearest to position and drops its path.
    bool Warp(const Vec3& position);
    // Drops the path; the agent stays where it is.
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;
    void OnTick() override;

private:
    // Picks up the scene's mesh and the transform's position if either changed since the agent
    // last wrote it. Returns true if the agent's location was taken anew.
    bool Sync();
    bool Replan();
    void Step(float dt);
    void Arrive();
    void ClearPath();
    void WritePosition();
    void FaceTowards(const Vec3& direction, float dt);
    float RemainingFrom(const Vec3& point) const;

    std::shared_ptr<NavMesh> mesh_;
    NavLocation location_;
    bool onMesh_ = false;
    std::vector<Vec3> corners_;  // the planned corners, start first; corners_.back() is the end
    size_t nextCorner_ = 0;
    float remaining_ = 0.f;
    NavPathStatus status_ = NavPathStatus::Invalid;
    bool hasTarget_ = false;
    Vec3 target_{0.f};       // as requested
    Vec3 destination_{0.f};  // as planned
    Vec3 velocity_{0.f};
    float currentSpeed_ = 0.f;
    bool written_ = false;
    Vec3 writtenPosition_{0.f};
};

}  // namespace ph
