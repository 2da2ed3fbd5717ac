/*
 * Alternates between walking to a random navmesh point and resting there, one small step per tick,
 * with walking_ telling the two apart.
 */
#include "app/wander_demo.h"

#include "app/run_log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/scene/time.h"

#include <cstdio>

namespace ph {

void WanderDemo::Describe(TypeBuilder<WanderDemo>& t) { t.Field("pause", &WanderDemo::pause); }

void WanderDemo::OnTick() {
    NavMeshAgent* agent = GetComponent<NavMeshAgent>();
    NavMesh* mesh = SceneNavMesh(*scene());
    if (!agent || !mesh) return;
    // While a path is pending the distance doesn't count as an arrival.
    const bool atRest = !agent->pathPending() && agent->remainingDistance() == 0.f;
    if (walking_ && atRest) {
        walking_ = false;
        restUntil_ = Time::time() + pause;
        const Vec3 p = transform().position();
        char line[160];
        std::snprintf(line, sizeof line, "%s arrived at (%.2f, %.2f) after %.1f s",
                      gameObject().name().c_str(), p.x, p.z, Time::time() - departedAt_);
        RunLog::Note(line);
    }
    // With a pause of 1, an arrival at 12 s departs on the first tick from 13 s on.
    if (walking_ || Time::time() < restUntil_) return;
    Vec3 target;
    // If either call fails, walking_ stays false and the next tick tries another point.
    if (mesh->RandomPoint("", &target) && agent->SetDestination(target)) {
        walking_ = true;
        departedAt_ = Time::time();
    }
}

}  // namespace ph
