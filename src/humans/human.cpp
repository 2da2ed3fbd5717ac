/*
 * Carries out a human's sight, chase, walking, strike and hit reactions on the components that
 * Init binds, so Init has to come first. FindPlayer casts a ray from the eye and may raise
 * findPlayer, which Move turns into running and faster animation. GoPlayer and AttackPlayer steer
 * by handing the follower a route to the player. BeAttack comes from outside that loop: it lowers
 * the hit points kept by the human's class and, at zero or below, shuts movement down.
 */
#include "humans/human.h"

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "humans/i_human.h"
#include "navigation/l_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/player_manager.h"
#include "world/i_destructible_objects.h"

#include <cmath>
#include <optional>

namespace ph {

namespace {

template <class T>
Ref<T> RefOf(T* c) {
    return c ? c->RefTo(c) : Ref<T>();
}

template <class T>
T* OnAwakeModel(GameObject& humanObject) {
    // Looks at child 0 alone, so a matching component on the sleeping model is not picked up by
    // mistake.
    Transform* awake = humanObject.transform().GetChild(0);
    return awake ? awake->gameObject().GetComponent<T>() : nullptr;
}

bool InState(const Animator& a, const char* state) { return a.GetCurrentState(0).IsName(state); }

}  // namespace

GameObject* HumanTargetPlayer() {
    // The game manager's player comes first; the PlayerManager instance is the fallback when there
    // is no manager or it has no player.
    if (GameManager::instance && GameManager::instance->player) return GameManager::instance->player.get();
    return PlayerManager::instance ? &PlayerManager::instance->gameObject() : nullptr;
}

PlayerManager* HumanTargetPlayerManager() {
    GameObject* player = HumanTargetPlayer();
    return player ? player->GetComponent<PlayerManager>() : nullptr;
}

void Human::Describe(StructBuilder<Human>& b) {
    b.Field("hp", &Human::hp)
        .Field("walkSpeed", &Human::walkSpeed)
        .Field("runSpeed", &Human::runSpeed)
        .Field("fixationRange", &Human::fixationRange)
        .Field("warningValue", &Human::warningValue)
        .Field("warningDelay", &Human::warningDelay)
        .Field("minPathIntervalTime", &Human::minPathIntervalTime)
        .Field("maxPathIntervalTime", &Human::maxPathIntervalTime)
        .Field("attackDis", &Human::attackDis)
        .Field("targetDis", &Human::targetDis);
}

void Human::Init(GameObject& humanObject) {
    // Has to be set before SetClassHp below, which reaches the class through this reference and
    // does nothing while it is empty.
    human = humanObject.ref();
    transform = Ref<Transform>(&humanObject.transform(), humanObject.lifeToken());
    if (auto* self = humanObject.GetComponent<IHuman>()) eye = self->eye();
    SetClassHp(hp);

    animator = RefOf(OnAwakeModel<Animator>(humanObject));
    lookAtSolver = RefOf(OnAwakeModel<LookAtIK>(humanObject));
    aimSolver = RefOf(OnAwakeModel<AimIK>(humanObject));
    strikeSolver = RefOf(OnAwakeModel<StrikeIK>(humanObject));
    meshAgent = RefOf(humanObject.GetComponent<NavMeshAgent>());
    meshAI = RefOf(humanObject.GetComponent<NavMeshAI>());
    audioSource = RefOf(humanObject.GetComponent<AudioSource>());

    // Counting from now means the first sighting step can come no sooner than warningDelay after
    // Init.
    warningTime = Time::time();
    toSleep = lastFindPlayer = findPlayer = lookPlayer = sleep = false;
    currentFixationRange = fixationRange;
}

void Human::FindPlayer() {
    // Copied before the early returns, so a frame without sight still brings the two flags level.
    // WeaponStep and PatrolChaseStep rely on their difference to notice a change of pursuit.
    lastFindPlayer = findPlayer;
    GameObject* player = HumanTargetPlayer();
    if (!human || !eye || !player) {
        lookPlayer = false;
        return;
    }
    const Vec3 from = eye->transform().position();
    const Vec3 direction = SafeNormalize(player->transform().position() - from);
    // Only the player's own body carries its tag: a sight line that cannot reach the body sees no
    // player, and most of the time the player is out of range.
    PhysicsWorld* world = human->scene().GetSystem<PhysicsWorld>();
    const RigidBody* body = player->GetComponent<RigidBody>();
    if (world && body && !world->RayMayHit(*body, from, direction, currentFixationRange)) {
        lookPlayer = false;
        return;
    }
    const std::optional<RaycastHit> hit = FirstSeen(from, direction);
    if (!hit || hit->tag != "Player") {
        lookPlayer = false;
        return;
    }
    PlayerManager* vitals = player->GetComponent<PlayerManager>();
    const float now = Time::time();
    // Limits the rate whatever the frame rate: with the defaults of 0.5 s and 0.1, one second of
    // steady sight adds about 0.2.
    if (vitals && now - warningTime >= warningDelay) {
        warningTime = now;
        vitals->BeenFind(warningValue);
    }
    lookPlayer = true;
    if (!vitals) return;
    // Read after BeenFind, so a change made there counts in the same frame. The flag is only
    // raised here; PatrolChaseStep and SleepSwat lower it.
    if (vitals->beFind) findPlayer = true;
    vitals->flee = false;
}

std::optional<RaycastHit> Human::FirstSeen(const Vec3& from, const Vec3& direction) const {
    PhysicsWorld* world = human->scene().GetSystem<PhysicsWorld>();
    if (!world) return std::nullopt;
    // The eye sits on the human's own body: a player beside or behind it would otherwise be hidden
    // by the human's own head and chest, and a human sees in every direction.
    const GameObject* self = human.get();
    RaycastHit hit;
    // Colliders are skipped by comparing their root object with this human, which works only while
    // the human is itself a root of the scene.
    if (!world->RaycastFirst(
            from, direction, currentFixationRange,
            [self](const Collider& c) { return &c.gameObject().root() == self; }, &hit))
        return std::nullopt;
    return hit;
}

void Human::GoPlayer() {
    ToPlayer();
    if (PlayerManager* vitals = HumanTargetPlayerManager()) vitals->pursued = true;
}

void Human::ToPlayer() {
    GameObject* player = HumanTargetPlayer();
    NavMeshAI* follower = meshAI.get();
    if (!player || !follower) return;
    // Aim at the creature's model, which follows it wherever it walks or climbs.
    Transform* target = player->transform().GetChild(0);
    if (!target) target = &player->transform();
    NavMeshAI::Path entry;
    // The entry holds a reference to the transform, not a fixed point, so the route can follow a
    // moving player.
    entry.transform = Ref<Transform>(target, target->gameObject().lifeToken());
    entry.intervalTime = kChaseInterval;
    follower->SetFixedPath({entry});
    follower->ExecutionPath(0);
    if (Animator* a = animator.get(); a && InState(*a, "Idel2")) a->Play("Move");
}

void Human::Move() {
    Animator* a = animator.get();
    NavMeshAgent* agent = meshAgent.get();
    if (!a || !agent) return;
    if (InState(*a, "BeAttackLeft") || InState(*a, "BeAttackRight")) {
        // Stands still while the hit reaction plays.
        if (NavMeshAI* follower = meshAI.get()) follower->run = false;
        agent->isStopped = true;
        return;
    }
    if (InState(*a, "Fear")) return;
    if (agent->remainingDistance() > 0.f && !InState(*a, "Move")) a->Play("Move");

    const float dt = Time::deltaTime();
    // A path still being computed counts as under way, because its remaining distance may read 0
    // until it is ready.
    const bool underWay = (agent->pathPending() || agent->remainingDistance() != 0.f) && !agent->isStopped;
    if (underWay) {
        if (AudioManager* audio = AudioManager::instance)
            audio->PlayMusic(audioSource.get(), findPlayer ? "HumanRun" : "HumanWalk");
        agent->speed = findPlayer ? runSpeed : walkSpeed;
        // Moves by a fraction dt of the gap, so the blend eases in: from 0 towards 1 with a dt of
        // 0.02 it reaches 0.02 after one frame.
        a->SetFloat("Forward", Lerp(a->GetFloat("Forward"), findPlayer ? 1.f : 0.4f, dt));
        return;
    }
    // Stopping eases four times as fast: from 0.4 with a dt of 0.02 the factor is 0.08 and the
    // result 0.368.
    a->SetFloat("Forward", Lerp(a->GetFloat("Forward"), 0.f, 4.f * dt));

    // A long pause on patrol shows the idle pose; shorter ones keep "Move" easing to standing.
    if (GameModeState::gameMode != GameMode::Cockroach || findPlayer) return;
    const NavMeshAI* follower = meshAI.get();
    // With the default maximum of 10 s the limit is 6 s: a pause of 7 s switches to the idle pose,
    // one of 5 s does not.
    if (follower && InState(*a, "Move") &&
        follower->GetCurrentPathInterval() >= maxPathIntervalTime * 0.5f + 1.f)
        a->Play("Idel2");
}

bool Human::AttackPlayer() {
    GameObject* player = HumanTargetPlayer();
    if (!player || !transform) return false;
    const Vec3 d = player->transform().position() - transform->position();
    // Height is left out, so an offset of 0.3, 2 and 0.4 counts as 0.5 m and lies within the
    // default striking distance of 0.6.
    const float dist = glm::length(Vec2(d.x, d.z));
    NavMeshAgent* agent = meshAgent.get();
    // With the defaults, 0.9 m renews the route and lowers the strike layer, 0.7 m turns but does
    // not strike, and 0.5 m stops and strikes.
    if (dist > attackDis) {
        ToPlayer();
        if (agent) agent->isStopped = false;
        SetStrikeWeight(0.f);
        return false;
    }
    // Engaged: face the player, a little of the error each frame, leaving small errors alone.
    const float angle = AngleToPlayer(true);
    if (std::abs(angle) > kTurnTolerance + kTurnSlack) {
        Vec3 euler = transform->localEulerAngles();
        // Turns by the fraction dt of the error: at 90 degrees off and a dt of 0.02 the step is
        // 1.8 degrees.
        euler.y = Lerp(euler.y, euler.y + angle, Time::deltaTime());
        transform->SetLocalEulerAngles(euler);
    }
    if (dist > targetDis) return false;
    if (NavMeshAI* follower = meshAI.get()) follower->run = false;
    if (agent) agent->isStopped = true;
    // The target is handed over again only when it differs, so a strike in progress is not given
    // the same one on each frame.
    if (StrikeIK* strike = strikeSolver.get(); strike && strike->target.get() != &player->transform())
        strike->SetTarget(&player->transform());
    SetStrikeWeight(1.f);
    return true;
}

void Human::BeAttack(int attack) {
    PlayerManager* vitals = HumanTargetPlayerManager();
    if (vitals) vitals->Found();
    // Set directly, without a sight test, so a bite from out of view also starts a pursuit.
    findPlayer = true;
    SetClassHp(ClassHp() - attack);

    if (ClassHp() <= 0) {
        // Follower, agent and gaze are shut down together, so the fallen body neither walks on nor
        // keeps watching the player.
        if (NavMeshAI* follower = meshAI.get()) follower->run = false;
        if (NavMeshAgent* agent = meshAgent.get()) agent->SetEnabled(false);
        if (LookAtIK* look = lookAtSolver.get()) look->SetEnabled(false);
        lookPlayer = false;
        if (vitals) vitals->pursued = false;
        SetStrikeWeight(0.f);
        // Knocked out in bed, the sleeper stays lying as it is: the fall is asked of the hidden
        // awake model, which becomes the current animator.
        Animator* awake = awakeAnimator();
        if (awake) {
            animator = RefOf(awake);
            awake->Play("Dead");
        }
        return;
    }
    if (sleep) return;  // a sleeper shows no hit reaction
    Animator* a = animator.get();
    if (!a) return;
    const float angle = AngleToPlayer(false);
    // An angle of 40 plays the right reaction and -40 the left. Exactly 0, which is also the
    // result without a player, plays the left one.
    a->Play(angle > 0.f && angle <= 180.f ? "BeAttackRight" : "BeAttackLeft");
}

void Human::SetMeshAIPath(const std::vector<Ref<Transform>>& path) {
    if (NavMeshAI* follower = meshAI.get())
        follower->RunRoute(path, minPathIntervalTime, maxPathIntervalTime);
}

Animator* Human::awakeAnimator() const { return human ? OnAwakeModel<Animator>(*human) : nullptr; }

bool Human::knockedOut() const { return ClassHp() <= 0; }

int Human::ClassHp() const {
    // The class holds the live hit points; the hp field here is the authored starting value and
    // serves only when no class is found.
    const IDestructibleObjects* self = human ? human->GetComponent<IDestructibleObjects>() : nullptr;
    return self ? self->hp() : hp;
}

void Human::SetClassHp(int value) {
    if (auto* self = human ? human->GetComponent<IDestructibleObjects>() : nullptr) self->SetHp(value);
}

void Human::SetStrikeWeight(float weight) const {
    if (Animator* a = animator.get(); a && a->layerCount() > kStrikeLayer)
        a->SetLayerWeight(kStrikeLayer, weight);
}

float Human::AngleToPlayer(bool horizontal) const {
    GameObject* player = HumanTargetPlayer();
    if (!player || !transform) return 0.f;
    Vec3 forward = transform->forward();
    Vec3 toPlayer = player->transform().position() - transform->position();
    const Vec3 up = transform->up();
    if (horizontal) {
        // Turning is about the human's up axis: a player above or below must not count as a turn.
        forward -= up * glm::dot(forward, up);
        // Both vectors lose their part along up: with up as 0, 1, 0 an offset of 1, 2, 0 becomes
        // 1, 0, 0.
        toPlayer -= up * glm::dot(toPlayer, up);
    }
    return LMath::GetToTargetRotateAngle(forward, toPlayer, up);
}

}  // namespace ph
