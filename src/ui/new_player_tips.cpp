#include "ui/new_player_tips.h"

#include "platform/scene/game_object.h"

namespace ph {

void NewPlayerTips::Describe(TypeBuilder<NewPlayerTips>& t) {
    t.Field("minShowDis", &NewPlayerTips::minShowDis).Field("target", &NewPlayerTips::target);
}

void NewPlayerTips::OnStart() {
    NavMeshAgent* agent = GetComponent<NavMeshAgent>();
    meshAgent = agent ? agent->RefTo(agent) : Ref<NavMeshAgent>();
    LineRenderer* line = GetComponent<LineRenderer>();
    lineRenderer = line ? line->RefTo(line) : Ref<LineRenderer>();
    if (agent) agent->isStopped = true;
}

void NewPlayerTips::OnTick() {
    NavMeshAgent* agent = meshAgent.get();
    LineRenderer* line = lineRenderer.get();
    Transform* goal = target.get();
    if (!agent || !line || !goal) return;
    // An agent with no path also reads 0 remaining: only a planned path can say the player arrived.
    if (!agent->SetDestination(goal->position())) return;
    if (!agent->pathPending() && agent->remainingDistance() < minShowDis) {
        line->SetPositionCount(0);
        gameObject().SetActive(false);
        return;
    }
    // The mesh is baked for people and stops short of furniture, so its start can lie a hand's breadth
    // from a creature that stands by a table leg: the line starts at the guide itself, under the player.
    std::vector<Vec3> points = agent->pathCorners();
    if (!points.empty()) points.front() = transform().position();
    line->SetPositions(points);
}

}  // namespace ph
