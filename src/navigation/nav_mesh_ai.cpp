/*
 * Steers the agent on its object by handing it one destination at a time. The tick waits until the
 * agent is at rest, adds up the pause, then moves the cursor or draws a random point and sends the
 * agent on. The cursor, the pause timer and run are shared with the owners, so a new route has to
 * reset all three together. On the fixed route a path query made before each step of the tick
 * decides whether the follower goes on or freezes.
 */
#include "navigation/nav_mesh_ai.h"

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cstdio>

namespace ph {

namespace {
// The ground probe of a random destination: straight down from this height, this far.
constexpr float kProbeHeight = 9.f;
constexpr float kProbeLength = 10.f;
}  // namespace

// A stopped agent counts as resting wherever it stands, so the follower's pause timer runs for it
// too.
bool AgentAtRest(const NavMeshAgent& agent) {
    return (!agent.pathPending() && agent.remainingDistance() == 0.f) || agent.isStopped;
}

void NavMeshAI::Path::Describe(StructBuilder<Path>& b) {
    b.Field("transform", &Path::transform).Field("intervalTime", &Path::intervalTime);
}

void NavMeshAI::RandomPath::Describe(StructBuilder<RandomPath>& b) {
    b.Field("use", &RandomPath::use)
        .Field("staArea", &RandomPath::staArea)
        .Field("endArea", &RandomPath::endArea)
        .Field("maxDistance", &RandomPath::maxDistance);
}

void NavMeshAI::Describe(TypeBuilder<NavMeshAI>& t) {
    t.Field("run", &NavMeshAI::run)
        .Field("fixedPath", &NavMeshAI::fixedPath)
        .Field("loopPath", &NavMeshAI::loopPath)
        .Field("randomFixed", &NavMeshAI::randomFixed)
        .Field("randomPath", &NavMeshAI::randomPath)
        .Field("randomIntervalTime", &NavMeshAI::randomIntervalTime);
}

void NavMeshAI::OnStart() {
    intervalTimer = 0.f;
    meshAgent.reset();
    if (randomPath.use) {
        nextPos = GetNextRandomPath();
    } else if (!fixedPath.empty()) {
        indexPath = 0;
        nextPos = CursorPosition();
    }
    // With no fixed entries nothing is sent here: random roaming then sets off from the tick,
    // after its first interval.
    if (NavMeshAgent* a = agent(); a && run && !fixedPath.empty()) a->SetDestination(nextPos);
}

void NavMeshAI::OnTick() {
    if (!run) return;
    NavMeshAgent* a = agent();
    if (!a || !AgentAtRest(*a)) return;
    // Time adds up only while the agent rests, so the pause starts on arrival and not on
    // departure.
    intervalTimer += Time::deltaTime();

    if (randomPath.use) {
        if (intervalTimer < randomIntervalTime) return;
        intervalTimer = 0.f;
        nextPos = GetNextRandomPath();
        a->SetDestination(nextPos);
        return;
    }

    if (!CursorValid()) return;  // an empty route, or one that has ended
    // The pause belongs to the entry under the cursor, so it has to be read before the cursor
    // moves on.
    if (intervalTimer < fixedPath[static_cast<size_t>(indexPath)].intervalTime) return;
    intervalTimer = 0.f;
    if (randomFixed) {
        PickRandomEntry();
    } else {
        NextFixedPath();
        if (!CursorValid()) return;  // stepped past an end without loopPath
    }
    nextPos = CursorPosition();
    GoTo(nextPos);
}

void NavMeshAI::SetFixedPath(std::vector<Path> paths) {
    intervalTimer = 0.f;
    indexPath = 0;
    // Keeps the tick from stepping along the new route until the caller starts it, as RunRoute
    // does right after this call.
    run = false;
    fixedPath = std::move(paths);
}

void NavMeshAI::RunRoute(const std::vector<Ref<Transform>>& waypoints, float minPause, float maxPause) {
    std::vector<Path> route;
    route.reserve(waypoints.size());
    for (const Ref<Transform>& waypoint : waypoints)
        route.push_back({waypoint, Random::Range(minPause, maxPause)});
    SetFixedPath(std::move(route));
    run = true;
}

void NavMeshAI::ExecutionPath(int index) {
    if (index < 0 || index >= GetFixedLength()) {
        Debug::LogWarning("NavMeshAI on " + gameObject().name() + ": no route entry " +
                          std::to_string(index));
        return;
    }
    const Transform* waypoint = fixedPath[static_cast<size_t>(index)].transform.get();
    if (!waypoint) return;  // the waypoint's object is gone
    const Vec3 pos = waypoint->position();
    intervalTimer = 0.f;
    run = true;
    CheckPathAccessibleState(pos);
    if (NavMeshAgent* a = agent()) {
        a->SetDestination(pos);
        a->isStopped = false;
    }
}

void NavMeshAI::ExecutionNextPath() {
    intervalTimer = 0.f;
    if (randomPath.use) {
        nextPos = GetNextRandomPath();
    } else {
        NextFixedPath();
        if (!CursorValid()) return;
        nextPos = CursorPosition();
    }
    GoTo(nextPos);
}

// With loopPath and 3 entries the cursor runs 0, 1, 2, 1, 0, 1: stepping past 2 gives 3, which
// turns the direction and lands on 3 - 2 = 1, so an end entry is not visited twice in a row.
// Without loopPath the cursor is left at 3 or -1, which CursorValid reports as the end of the
// route.
void NavMeshAI::NextFixedPath() {
    const int count = GetFixedLength();
    // A single entry keeps the cursor at 0, so the tick sends the agent to it again after each
    // pause and picks up a waypoint that has moved.
    if (count == 1 || !CursorValid()) return;
    if (just) {
        ++indexPath;
        if (indexPath < count) return;
        if (!loopPath) return;  // past the last entry: the route has ended
        just = false;
        indexPath = count - 2;
    } else {
        --indexPath;
        if (indexPath >= 0) return;
        if (!loopPath) return;  // past entry 0: the route has ended
        just = true;
        indexPath = 1;
    }
}

void NavMeshAI::PickRandomEntry() {
    const int count = GetFixedLength();
    if (count < 2) return;
    // Any entry but the current one, each equally likely.
    int pick = Random::Range(0, count - 1);
    // Shifting the draw closes the gap left by the current entry: with 4 entries and the cursor at
    // 1, draws of 0, 1 and 2 become 0, 2 and 3.
    if (pick >= indexPath) ++pick;
    indexPath = pick;
}

void NavMeshAI::CheckPathAccessibleState(const Vec3& pos) {
    const bool found = Reachable(pos);
    // Once run is false the tick returns at once, so an unreachable target halts the follower
    // until run is set again.
    run = found;
    if (NavMeshAgent* a = agent()) a->isStopped = !found;
}

bool NavMeshAI::Reachable(const Vec3& pos) const {
    const Scene* s = scene();
    const NavMesh* mesh = s ? SceneNavMesh(*s) : nullptr;
    // Without a scene or a mesh no position counts as reachable, so GoTo then freezes the
    // follower.
    if (!mesh) return false;
    NavPath scratch;
    return mesh->FindPath(transform().position(), pos, &scratch);
}

void NavMeshAI::GoTo(const Vec3& pos) {
    CheckPathAccessibleState(pos);
    if (NavMeshAgent* a = agent()) a->SetDestination(pos);
}

Vec3 NavMeshAI::GetNextRandomPath() {
    const Vec3 p = transform().position();
    const Transform* sta = randomPath.staArea.get();
    const Transform* end = randomPath.endArea.get();
    if (!sta || !end) {
        Debug::LogWarning("NavMeshAI on " + gameObject().name() + ": random roaming without its box corners");
        return p;
    }
    const Vec3 s = sta->position();
    const Vec3 e = end->position();
    // Bounded: a box wholly within maxDistance, or without reachable ground, would draw forever.
    // The character then stays where it is and the next pause draws again.
    for (int draw = 0; draw < kMaxRandomDraws; ++draw) {
        // The two corners may be given in any order: with x values of 5 and -3 the draw goes from
        // -3 to 5.
        const float x = Random::Range(std::min(s.x, e.x), std::max(s.x, e.x));
        const float z = Random::Range(std::min(s.z, e.z), std::max(s.z, e.z));
        const float y = Random::Range(std::min(s.y, e.y), std::max(s.y, e.y));
        if (glm::distance(p, Vec3(x, y, z)) <= randomPath.maxDistance) continue;
        const Vec3 ground = RaycastPos(x, z);
        if (!Reachable(ground)) continue;
        return ground;
    }
    Debug::LogWarning("NavMeshAI on " + gameObject().name() + ": no reachable random destination in " +
                      std::to_string(kMaxRandomDraws) + " draws; staying");
    return p;
}

Vec3 NavMeshAI::RaycastPos(float x, float z) {
    Scene* s = scene();
    RaycastHit hit;
    if (!s || !Physics::Raycast(*s, Vec3(x, kProbeHeight, z), Vec3(0.f, -1.f, 0.f), hit, kProbeLength) ||
        !hit.object)
        return Vec3(0.f);
    const Vec3 ground = hit.object->transform().position();
    char line[96];
    std::snprintf(line, sizeof line, "(%.2f, %.2f, %.2f)", ground.x, ground.y, ground.z);
    Debug::Log(line);
    return ground;
}

float NavMeshAI::GetCurrentPathInterval() const {
    return CursorValid() ? fixedPath[static_cast<size_t>(indexPath)].intervalTime : 0.f;
}

NavMeshAI::Path NavMeshAI::GetFarthestPath(const std::vector<Ref<Transform>>& transforms) const {
    return GetFarthestPath(transforms, transform().position());
}

NavMeshAI::Path NavMeshAI::GetFarthestPath(const std::vector<Ref<Transform>>& transforms,
                                           const Vec3& target) const {
    Path best;
    // Starts below zero so that a transform at distance 0 can still win. If all references are
    // empty, the entry comes back without a transform.
    float farthest = -1.f;
    for (const Ref<Transform>& t : transforms) {
        if (!t) continue;
        const float d = glm::distance(target, t->position());
        if (d > farthest) {
            farthest = d;
            best.transform = t;
        }
    }
    return best;
}

NavMeshAgent* NavMeshAI::agent() {
    // A failed lookup is not remembered, so an agent added later is found by the next call.
    if (!meshAgent) {
        NavMeshAgent* a = gameObject().GetComponent<NavMeshAgent>();
        meshAgent = a ? a->RefTo(a) : Ref<NavMeshAgent>();
    }
    return meshAgent.get();
}

// The cursor must be valid, because the entry is indexed without a check. When the waypoint's
// object is gone, the last destination is returned and the agent keeps its old target.
Vec3 NavMeshAI::CursorPosition() const {
    const Transform* t = fixedPath[static_cast<size_t>(indexPath)].transform.get();
    return t ? t->position() : nextPos;
}

}  // namespace ph
