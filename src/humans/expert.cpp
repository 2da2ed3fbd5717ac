/*
 * Drives a visitor who patrols one of several routes and chases the player during visiting hours,
 * then walks out and is deactivated. Each tick checks for knockout, leaving the house and the
 * hour, in that order, before the shared patrol and chase step may run. The route index moves on
 * after each visit, so the next one follows another route.
 */
#include "humans/expert.h"

#include "core/game_event.h"
#include "core/game_manager.h"
#include "humans/household.h"

namespace ph {

void Expert::Describe(TypeBuilder<Expert>& t) {
    DescribeHuman(t);
    t.Field("weapon", &Expert::weapon).Field("pathSelectIndex", &Expert::pathSelectIndex);
}

void Expert::OnStart() {
    if (GameManager::instance) human().SetMeshAIPath(GameManager::instance->expertPath[pathSelectIndex]);
}

void Expert::OnEnable() { HumanDiary::Note(gameObject(), "comes for a visit"); }

void Expert::OnTick() {
    if (hp() <= 0) return;
    Human& h = human();
    if (LeaveHouseStep(h, goOutHouse, false)) return;
    const GameManager* game = GameManager::instance;
    if (!game) return;
    if (!Visiting(game->hour)) {
        // Outside visiting hours FindPlayer is not called, so a chase is dropped and the expert
        // just leaves.
        state = State::Normal;
        h.Move();
        OutHouse();
        return;
    }
    h.Move();
    FindPlayer();
}

void Expert::FindPlayer() {
    const GameManager* game = GameManager::instance;
    // The shared step takes the state as an int it can change, so the enum is converted before the
    // call and back after it.
    int s = static_cast<int>(state);
    PatrolChaseStep(human(), gameObject(), s, game ? game->expertPath[pathSelectIndex] : GameManager::Route{},
                    weapon.get());
    state = static_cast<State>(s);
}

void Expert::OutHouse() {
    Human& h = human();
    const GameManager* game = GameManager::instance;
    NavMeshAI* follower = h.meshAI.get();
    // The first call sends the expert to the exit and returns, because the agent may still be at
    // rest from before; later calls wait for it to arrive.
    if (!inOutHouse) {
        inOutHouse = true;
        if (follower && game && game->goOutHousePath) {
            follower->SetFixedPath({NavMeshAI::Path{game->goOutHousePath, 0.f}});
            follower->ExecutionPath(0);
        }
        HumanDiary::Note(gameObject(), "walks out at the end of the visit");
        return;
    }
    const NavMeshAgent* agent = h.meshAgent.get();
    if (agent && !AgentAtRest(*agent)) return;
    inOutHouse = false;
    // Wraps around: after the last route the index returns to 0.
    pathSelectIndex = (pathSelectIndex + 1) % static_cast<int>(GameManager::kExpertRoutes);
    if (game) h.SetMeshAIPath(game->expertPath[pathSelectIndex]);
    HumanDiary::Note(gameObject(), "has gone");
    // Comes last, once the flag and the route are ready for the next activation.
    gameObject().SetActive(false);
}

void Expert::BeAttack(int attack) {
    if (state == State::Dead) return;
    human().BeAttack(attack);
    // The shared BeAttack has already lowered hp, so what follows runs on the blow that fells the
    // expert.
    if (hp() > 0) return;
    GameEvent::PushEvent("tips", "击倒一名人类");
    state = State::Dead;
    HumanDiary::Note(gameObject(), "is knocked out");
}

}  // namespace ph
