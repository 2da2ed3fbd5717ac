#pragma once
// Walks the navigation agent on its own object along a route: a fixed list of waypoints, each with
// its own pause, walked forward, back and forth or in random order, or endless random destinations
// inside a box. It only gives the agent destinations; the owner (a human, the mouse) sets the
// agent's speed, replaces the route when its behaviour changes and freezes or resumes the
// follower through `run`.
//
// Installing a route: SetFixedPath, or the same four writes by the owner (intervalTimer 0,
// indexPath 0, run false, fixedPath), then either ExecutionPath(i) to walk at once or run = true
// to let the frame tick start after the pause of entry 0.

#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

#include <vector>

namespace ph {

// A navigation agent at rest: its path is not pending and its remaining distance is exactly 0, or
// it is stopped. Arrival is exact: the agent snaps onto its last corner and reports 0.
bool AgentAtRest(const NavMeshAgent& agent);

class NavMeshAI : public Component {
public:
    struct Path {
        static constexpr const char* kStructName = "NavMeshAI.Path";
        // The waypoint; read each time the entry becomes the destination, so an entry on a moving
        // object (the player) follows it.
        Ref<Transform> transform;
        float intervalTime = 0.f;  // seconds to wait here after arriving, >= 0
        static void Describe(StructBuilder<Path>& b);
    };
    struct RandomPath {
        static constexpr const char* kStructName = "NavMeshAI.RandomPath";
        bool use = false;         // roam at random instead of walking the fixed route
        Ref<Transform> staArea;   // one corner of the roaming box
        Ref<Transform> endArea;   // the opposite corner
        float maxDistance = 0.f;  // metres; a candidate this near the character or nearer is drawn again
        static void Describe(StructBuilder<RandomPath>& b);
    };

    // Candidates GetNextRandomPath draws before it gives up for this time (see there).
    static constexpr int kMaxRandomDraws = 64;

    // Authored.
    bool run = true;  // advance along the route whenever the agent is at rest
    std::vector<Path> fixedPath;
    bool loopPath = false;     // turn back at either end of the fixed route (ping-pong)
    bool randomFixed = false;  // visit the fixed route's entries in random order
    RandomPath randomPath;
    float randomIntervalTime = 0.f;  // seconds between random destinations

    // Written by owners when they install a route.
    float intervalTimer = 0.f;  // seconds waited so far at the current point
    // The cursor into fixedPath. Outside 0..size-1 once a route without loopPath has run past an
    // end: the route has ended and the follower makes no further move until a new one is installed.
    int indexPath = 0;

    static void Describe(TypeBuilder<NavMeshAI>& t);

    void SetFixedPath(std::vector<Path> paths);
    // Installs the waypoints as a route, each with a pause drawn from [minPause, maxPause] seconds,
    // and lets it run from the pause of entry 0.
    void RunRoute(const std::vector<Ref<Transform>>& waypoints, float minPause, float maxPause);
    // Sends the agent now to entry index of the fixed route. The cursor does not move: after the
    // arrival the pause of the entry under the cursor applies and the route steps on from there.
    void ExecutionPath(int index);
    // What the frame tick does after a pause, at once.
    void ExecutionNextPath();
    // One step of the cursor along the fixed route, turning at the ends with loopPath.
    void NextFixedPath();
    // Path query from where the character stands to pos over all areas (the agent's own path is
    // untouched): found resumes the follower and clears the agent's stop flag, not found freezes it
    // and stops the agent.
    void CheckPathAccessibleState(const Vec3& pos);
    // A random reachable ground point inside the roaming box, further than maxDistance away.
    Vec3 GetNextRandomPath();
    // The origin of the object whose collider lies below (x, z), between heights 9 and -1;
    // (0, 0, 0) when there is none.
    Vec3 RaycastPos(float x, float z);
    // The pause of the entry under the cursor; 0 once the route has ended or when it is empty.
    float GetCurrentPathInterval() const;
    int GetFixedLength() const { return static_cast<int>(fixedPath.size()); }
    // A new entry (pause 0) for the transform farthest from this character, or from target; ties
    // keep the earlier one. transforms must not be empty.
    Path GetFarthestPath(const std::vector<Ref<Transform>>& transforms) const;
    Path GetFarthestPath(const std::vector<Ref<Transform>>& transforms, const Vec3& target) const;

    bool walkingForward() const { return just; }
    Vec3 lastDestination() const { return nextPos; }
    // The agent on this object (looked up on first use, so owners may steer before the start hook).
    NavMeshAgent* agent();
    bool routeEnded() const { return !fixedPath.empty() && !CursorValid(); }

    void OnStart() override;
    void OnTick() override;

private:
    bool CursorValid() const { return indexPath >= 0 && indexPath < GetFixedLength(); }
    Vec3 CursorPosition() const;
    bool Reachable(const Vec3& pos) const;
    void GoTo(const Vec3& pos);
    void PickRandomEntry();

    bool just = true;  // walking towards higher indices; kept across route changes
    Vec3 nextPos{0.f};
    Ref<NavMeshAgent> meshAgent;
};

}  // namespace ph
