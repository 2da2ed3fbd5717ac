/*
 * Runs a mouse that patrols, hunts the player and flees from humans, steering it through a route
 * follower and a nav mesh agent. Each tick of a living mouse moves it first and decides
 * afterwards: a flight in progress comes first, then the sight ray, then near humans, and last the
 * bite or the chase. The decision is left in state and the hunt flags, and the next tick's
 * movement reads them to pick its speed. Damage arrives outside this path through BeAttack, which
 * can open a hunt or end the mouse's life.
 */
#include "creatures/mouse.h"

#include "core/game_manager.h"
#include "creatures/creature_bite.h"
#include "creatures/creature_common.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/player_manager.h"

#include <cmath>

namespace ph {

namespace {

// The order is tied to the area numbers: GetCurrentArea returns the index plus one, so index 1
// must stay the room of kChildRoomArea, which is 2.
constexpr const char* kAreaNames[] = {"WalkableBedRoom", "WalkableChildRoom", "WalkableKitchenRoom"};

template <class T>
Ref<T> RefOf(T* c) {
    // A missing component becomes an empty Ref, so the methods below test get() before they use
    // one.
    return c ? c->RefTo(c) : Ref<T>();
}

}  // namespace

void Mouse::Describe(TypeBuilder<Mouse>& t) {
    t.Field("hp", &Mouse::_hp)
        .Field("walkSpeed", &Mouse::walkSpeed)
        .Field("runSpeed", &Mouse::runSpeed)
        .Field("fixationRange", &Mouse::fixationRange)
        .Field("fixationRangeToHuman", &Mouse::fixationRangeToHuman)
        .Field("minPathIntervalTime", &Mouse::minPathIntervalTime)
        .Field("maxPathIntervalTime", &Mouse::maxPathIntervalTime)
        .Field("attackDis", &Mouse::attackDis)
        .Field("targetDis", &Mouse::targetDis)
        .Field("attack", &Mouse::attack)
        .Field("attackTime", &Mouse::attackTime)
        .Field("eye", &Mouse::eye)
        .Field("playerAttackReward", &Mouse::playerAttackReward)
        .Field("toDesObjDeadTime", &Mouse::toDesObjDeadTime)
        .Field("findHumanTime", &Mouse::findHumanTime);
}

void Mouse::OnStart() {
    // Read once, so a later change of the global mode does not reach a mouse that has already
    // started.
    gameMode_ = GameModeState::gameMode;
    animator = RefOf(GetComponent<Animator>());
    meshAgent = RefOf(GetComponent<NavMeshAgent>());
    meshAI = RefOf(GetComponent<NavMeshAI>());
    lookAtSolver = RefOf(GetComponent<LookAtIK>());
    audioSource = RefOf(GetComponent<AudioSource>());
    if (GameManager* gm = GameManager::instance) {
        woman = gm->woman;
        man = gm->man;
        girl = gm->girl;
    }
    // Needs meshAI from above, since SetMeshAIPath does nothing without a follower. The route is
    // kept because a finished flight returns to it, whatever room the mouse has reached by then.
    rebirthPointPath = RouteForArea(GetCurrentArea());
    SetMeshAIPath(rebirthPointPath);
    // Starts the bite clock at the present, so a mouse that starts late does not look as if its
    // last bite was at time 0.
    staAttackTime = Time::time();
}

int Mouse::GetCurrentArea() const {
    const Scene* s = scene();
    const NavMesh* mesh = s ? SceneNavMesh(*s) : nullptr;
    if (!mesh) return 0;
    const Vec3 at = transform().position();
    for (int i = 0; i < 3; ++i) {
        Vec3 nearest;
        // Rooms are tried in order, so where two surfaces both lie within the radius the lower
        // number wins: bedroom and kitchen together give 1, not 3.
        if (mesh->SamplePosition(at, kAreaSearchRadius, kAreaNames[i], &nearest)) return i + 1;
    }
    return 0;
}

// GetCurrentArea also gives 0 when the scene has no nav mesh, and the default case turns that into
// the kitchen's route. Without a game manager the route is empty.
Mouse::Route Mouse::RouteForArea(int area) const {
    const GameManager* gm = GameManager::instance;
    if (!gm) return {};
    switch (area) {
        case kBedRoomArea:
            return gm->mouseInBedRoomPath;
        case kChildRoomArea:
            return gm->mouseInChildRoomPath;
        default:
            return gm->mouseInKitchenRoomPath;
    }
}

Mouse::Route Mouse::GetCurrentAreaPath() const { return RouteForArea(GetCurrentArea()); }

void Mouse::SetMeshAIPath(const Route& path) {
    if (NavMeshAI* follower = meshAI.get())
        follower->RunRoute(path, minPathIntervalTime, maxPathIntervalTime);
}

void Mouse::OnTick() {
    // Tests _hp rather than state, so a value of 0 written through SetHp halts the mouse as well.
    if (_hp <= 0) return;
    CreatureThinPosing(animator.get(), transform(), fixationRange);
    Move();
    FindPlayer();
}

bool Mouse::InState(const char* name) const {
    const Animator* a = animator.get();
    return a && a->GetCurrentState(0).IsName(name);
}

void Mouse::PlaySound() const { CreaturePlaySound(audioSource.get(), "Mouse"); }

void Mouse::Move() {
    Animator* a = animator.get();
    NavMeshAgent* agent = meshAgent.get();
    if (!a || !agent) return;
    // While a bite or a flinch plays, the agent is held and the speed and blend below stay as they
    // were.
    if (InState("BeAttack") || InState("Attack")) {
        if (NavMeshAI* follower = meshAI.get()) follower->run = false;
        agent->isStopped = true;
        return;
    }
    if (agent->remainingDistance() > 0.f && !InState("Move")) a->Play("Move");
    const float dt = Time::deltaTime();
    if (AgentAtRest(*agent)) {
        // Settling is four times as quick as speeding up: with a tick of 0.02 s, 8% of the
        // remaining blend goes here, against 2% of the gap in the moving case below.
        a->SetFloat("Forward", Lerp(a->GetFloat("Forward"), 0.f, 4.f * dt));
        return;
    }
    // Both values date from the previous tick, because OnTick calls FindPlayer after Move.
    const bool running = findPlayer || state == State::FillHuman;
    agent->speed = running ? runSpeed : walkSpeed;
    a->SetFloat("Forward", Lerp(a->GetFloat("Forward"), running ? 1.f : 0.4f, dt));
}

void Mouse::FindPlayer() {
    NavMeshAI* follower = meshAI.get();
    NavMeshAgent* agent = meshAgent.get();

    // Running away: neither the player nor the humans count until the run ends.
    if (state == State::FillHuman) {
        // A near human cannot redirect a run until findHumanTime has passed: with the default of
        // 30, a flight begun at 100 s can be renewed from 130 s on. The clock is tested first,
        // which spares the search through the humans until then.
        if (Time::time() - staFindHumanTime >= findHumanTime && FindHuman()) {
            PlaySound();
            StartRunAway();
        } else if (!agent || AgentAtRest(*agent)) {
            // Coming to rest ends the flight even before findHumanTime is over, and a missing
            // agent counts as at rest so the mouse cannot stay in this state. The code then goes
            // on to the checks below, so a human still near can start a new flight in the same
            // tick.
            state = State::Normal;
            SetMeshAIPath(rebirthPointPath);
            if (follower) {
                follower->ExecutionPath(0);
                follower->run = true;
            }
        } else {
            return;
        }
    }

    // Works on the mouse's own hunt fields, handed over by Hunt(); a true result is counted as a
    // hunt begun.
    if (CreatureLookForPlayer(gameObject(), gameMode_, eye.get(), fixationRange, Hunt(), lookAtSolver.get(),
                              audioSource.get(), "Mouse"))
        ++huntCount_;
    if (lookPlayer) state = State::GoPlayer;

    // Comes after the sight check so that a near human overrides a player seen in the same tick.
    // The hunt flags and the interest are cleared, so the old hunt does not carry on into the
    // flight.
    if (FindHuman()) {
        PlaySound();
        findPlayer = false;
        state = State::FillHuman;
        lookPlayer = false;
        lookPlayerVal = 0.f;
        StartRunAway();
        if (follower) follower->run = false;
    }

    if (findPlayer && lookPlayer && state == State::GoPlayer) {
        AttackPlayer();
    } else if (findPlayer && state != State::GoPlayer) {
        // Reached when findPlayer is set without sight of the player, as BeAttack does: a mouse
        // hit from behind goes for the player too.
        state = State::GoPlayer;
        ToPlayer();
    } else if (findPlayer) {
        // Out of sight while hunting: the agent keeps heading for where the player was.
    } else if (lastFindPlayer) {
        state = State::Normal;
        // Takes the route of the room where the chase ended, unlike the end of a flight, which
        // goes back to rebirthPointPath.
        SetMeshAIPath(GetCurrentAreaPath());
        if (follower) follower->ExecutionPath(0);
    }
}

bool Mouse::FindHuman() const {
    const Vec3 at = transform().position();
    for (const Ref<GameObject>& human : {woman, man, girl}) {
        if (!human || !human->activeInHierarchy()) continue;
        Vec3 d = human->transform().position() - at;
        // Height is ignored: a human 2 m away on the plan and 3 m higher counts as 2 m away,
        // within the default range of 3.
        d.y = 0.f;
        // Nearness first: the dead check looks through the human's components.
        if (glm::length(d) <= fixationRangeToHuman && !CreatureHumanDead(*human)) return true;
    }
    return false;
}

void Mouse::StartRunAway() {
    // Restarts the wait that FindPlayer measures; with the old time left in place, a near human
    // would renew the flight on each tick.
    staFindHumanTime = Time::time();
    ++fleeCount_;
    NavMeshAI* follower = meshAI.get();
    const GameManager* gm = GameManager::instance;
    if (!follower || !gm) return;
    // One waypoint per room, each the farthest from one human; the mouse runs to the kitchen's or
    // the child's room's, never to the third.
    const std::pair<const Route*, const Ref<GameObject>*> legs[] = {{&gm->mouseInKitchenRoomPath, &woman},
                                                                    {&gm->mouseInChildRoomPath, &man},
                                                                    {&gm->mouseInBedRoomPath, &girl}};
    std::vector<NavMeshAI::Path> route;
    for (const auto& [path, human] : legs) {
        if (path->empty()) continue;
        // When the human is gone, the waypoint farthest from the mouse itself is taken instead.
        const Vec3 from = *human ? (*human)->transform().position() : transform().position();
        route.push_back(follower->GetFarthestPath(*path, from));
    }
    if (route.empty()) return;
    // Must be read before the move below, which leaves route in an unspecified state.
    const int last = static_cast<int>(route.size()) - 1;
    follower->SetFixedPath(std::move(route));
    // The upper bound is excluded: three legs give index 0 or 1, two legs give 0. Skipped empty
    // routes shift the indices, so without a kitchen route the child's room is index 0 and is the
    // one chosen.
    follower->ExecutionPath(last > 0 ? Random::Range(0, last) : 0);
}

void Mouse::ToPlayer() {
    GameObject* player = CreaturePlayer();
    NavMeshAI* follower = meshAI.get();
    if (!player || !follower) return;
    NavMeshAI::Path entry;
    // The entry refers to the player's Transform instead of a copied position, so the follower can
    // read where the player is now.
    entry.transform = Ref<Transform>(&player->transform(), player->lifeToken());
    entry.intervalTime = kChaseInterval;
    follower->SetFixedPath({entry});
    follower->ExecutionPath(0);
    if (Animator* a = animator.get(); a && !InState("Move")) a->Play("Move");
}

void Mouse::AttackPlayer() {
    GameObject* player = CreaturePlayer();
    if (!player) return;
    NavMeshAI* follower = meshAI.get();
    NavMeshAgent* agent = meshAgent.get();
    const Vec3 toPlayer = player->transform().position() - transform().position();
    const float d = glm::length(toPlayer);
    // The distance is measured in 3D and splits into three bands. With the defaults, at 0.08 m the
    // mouse runs on, at 0.04 m it turns to the player without being stopped yet, and at 0.02 m it
    // stops and bites.
    if (d > attackDis) {
        ToPlayer();
        if (follower) follower->run = true;
        // Releases the stop set by Move during a bite or flinch, or by the closest band below.
        if (agent) agent->isStopped = false;
        return;
    }
    CreatureTurnTowards(transform(), toPlayer, kTurnTolerance);
    if (d > targetDis) return;
    if (follower) follower->run = false;
    if (agent) agent->isStopped = true;
    if (!lookPlayer) return;

    if (CreatureBiteStep(animator.get(), *player, attack, attackTime, Hunt())) ++biteCount_;
}

void Mouse::BeAttack(int attackVal) {
    // Further blows on a dead mouse are ignored, so CreatureDie, with its reward and removal
    // delay, is not run again.
    if (state == State::Dead) return;
    findPlayer = true;
    // May go below zero: from 20 hp, blows of 8 leave 12, 4 and then -4, and the third one kills.
    _hp -= attackVal;
    if (_hp <= 0) {
        state = State::Dead;
        if (NavMeshAI* follower = meshAI.get()) follower->run = false;
        // OnTick no longer steers a dead mouse, so the agent is switched off here to keep it from
        // carrying the body along its path.
        if (NavMeshAgent* agent = meshAgent.get()) agent->SetEnabled(false);
        CreatureDie(gameObject(), lookAtSolver.get(), animator.get(), toDesObjDeadTime, playerAttackReward,
                    audioSource.get(), "Mouse");
        return;
    }
    CreatureFlinch(animator.get());
}

}  // namespace ph
