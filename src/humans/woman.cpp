/*
 * Drives the woman, who flees or freezes when she notices the player until the girl is knocked
 * out, and hunts it from then on. FindPlayer starts a reaction when the player is both found and
 * seen; FillingPlayer moves one already begun to its next state by place, rest or timer. The
 * chains are Normal, GoBedroom, InBedroom, GoBed, InBed, and Normal, InFear, OutFear, Normal; a
 * bite in bed or fear leads to OutPlayer. States are tied to the animator flags, the follower's
 * run and the agent's isStopped and baseOffset, so a change to one needs a look at the others.
 */
#include "humans/woman.h"

#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "humans/bag.h"
#include "humans/girl.h"
#include "humans/household.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"
#include "player/player_manager.h"

namespace ph {

namespace {

// Indexed by the enum value, so the names must keep the enum's order and a new state needs its
// name here.
const char* StateName(Woman::State s) {
    static const char* const names[] = {"Normal", "InFear", "OutFear",  "GoBedroom", "InBedroom",
                                        "GoBed",  "InBed",  "GoPlayer", "OutPlayer", "Dead"};
    return names[static_cast<int>(s)];
}

void Look(Human& h, bool on) {
    LookAtIK* look = h.lookAtSolver.get();
    if (!look) return;
    if (GameObject* player = on ? HumanTargetPlayer() : nullptr)
        look->target = Ref<Transform>(&player->transform(), player->lifeToken());
    look->SetEnabled(on);
}

}  // namespace

void Woman::Describe(TypeBuilder<Woman>& t) {
    DescribeHuman(t);
    t.Field("handWeapon", &Woman::handWeapon)
        .Field("sleepHandWeapon", &Woman::sleepHandWeapon)
        .Field("weaponTransform", &Woman::weaponTransform)
        .Field("fearTime", &Woman::fearTime)
        .Field("outTime", &Woman::outTime);
}

WeaponHands Woman::Hands() {
    return WeaponHands{
        weapon, useWeaponIndex, handWeapon.get(), sleepHandWeapon.get(), weaponTransform.get(), bag.get()};
}

void Woman::SetState(State s) {
    if (s != state) HumanDiary::Note(gameObject(), std::string("now ") + StateName(s));
    state = s;
}

// Asks whether mesh of the named area lies within kNearArea of her agent; the point found is not
// used. A missing mesh or agent reads as not near, which keeps GoBedroom from advancing.
bool Woman::Near(const char* area) const {
    const NavMesh* mesh = scene() ? SceneNavMesh(*scene()) : nullptr;
    const NavMeshAgent* agent = human().meshAgent.get();
    if (!mesh || !agent) return false;
    Vec3 hit;
    return mesh->SamplePosition(agent->transform().position(), kNearArea, area, &hit);
}

void Woman::OnStart() {
    StartOnRoute(&GameManager::womanPath);
    if (Bag* b = GetComponent<Bag>()) bag = b->RefTo(b);
}

void Woman::OnTick() {
    DailyRound(
        &GameManager::womanPath, goOutHouse, false, SleepingHour,
        [this] {
            state = State::Normal;
            SleepFindPlayer();
        },
        [this] { FindPlayer(); });
}

void Woman::GoTo(const Ref<Transform>& waypoint) {
    if (!waypoint) return;
    human().SetMeshAIPath({waypoint});
    if (NavMeshAI* follower = human().meshAI.get()) follower->ExecutionPath(0);
}

void Woman::FindPlayer() {
    Human& h = human();
    if (GameModeState::gameMode == GameMode::Cockroach) h.FindPlayer();
    PlayerManager* vitals = HumanTargetPlayerManager();
    if (vitals && !vitals->beFind) h.findPlayer = false;
    // Checked before the girl, so the tip below is pushed only once.
    if (anger) {
        AngryStep();
        return;
    }
    const GameManager* game = GameManager::instance;
    const Girl* girl = game && game->girl ? game->girl->GetComponent<Girl>() : nullptr;
    Animator* a = h.animator.get();
    NavMeshAI* follower = h.meshAI.get();
    NavMeshAgent* agent = h.meshAgent.get();
    if (girl && girl->state == Girl::State::Dead) {
        GameEvent::PushEvent("tips", "你激怒了人类！");
        anger = true;
        HumanDiary::Note(gameObject(), "is angry for good");
        // A held Fear pose leaves the animator at speed 0 and the agent stopped; both are released
        // here so that she can give chase.
        if (a) {
            a->SetBool("InBed", false);
            a->SetBool("InFear", false);
            a->speed = 1.f;
        }
        if (follower) follower->run = true;
        if (agent) agent->isStopped = false;
        return;
    }
    if (h.findPlayer && h.lookPlayer) {
        if (AudioManager* audio = AudioManager::instance) audio->PlayMusic(h.audioSource.get(), "WomanAh");
        switch (state) {
            case State::Normal:
                if (Near("WalkableChildRoom")) {
                    SetState(State::InFear);
                    if (a) a->SetBool("InFear", true);
                    staFearTime = Time::time();
                    if (follower) follower->run = false;
                    if (agent) {
                        agent->isStopped = true;
                        // Set back to 0 on recovery from OutFear or by a bite.
                        agent->baseOffset = kFearOffset;
                    }
                } else {
                    SetState(State::GoBedroom);
                    if (game) GoTo(game->toBedroomPath);
                }
                break;
            // Only sight of the player sends her from the bedroom to the bed; FillingPlayer has no
            // step for this state.
            case State::InBedroom:
                SetState(State::GoBed);
                if (game) GoTo(game->bedroomBedPath);
                break;
            default:
                FillingPlayer();
                break;
        }
        return;
    }
    // Found but out of view: a reaction under way goes on, but none begins, since FillingPlayer
    // ignores Normal.
    if (h.findPlayer) {
        FillingPlayer();
        return;
    }
    if (h.findPlayer != h.lastFindPlayer) {
        if (a) a->SetBool("InBed", false);
        if (game) h.SetMeshAIPath(game->womanPath);
        if (follower) follower->run = false;
    }
    // While she climbs out of the bed she stays where she is.
    if (state != State::Normal && !(a && a->GetCurrentState(0).IsName("OutBed"))) {
        // Follower and state are reset together: while OutBed plays neither changes here, and a
        // later frame tries again. Without an animator there is nothing to wait for.
        if (follower) follower->run = true;
        SetState(State::Normal);
    }
}

void Woman::FillingPlayer() {
    Human& h = human();
    const GameManager* game = GameManager::instance;
    Animator* a = h.animator.get();
    NavMeshAI* follower = h.meshAI.get();
    NavMeshAgent* agent = h.meshAgent.get();
    const float now = Time::time();
    switch (state) {
        case State::GoBedroom:
            if (Near("WalkableBedRoom")) {
                SetState(State::InBedroom);
                if (game) h.SetMeshAIPath(game->inBedroomPath);
                if (follower) follower->ExecutionPath(0);
            }
            return;
        case State::GoBed:
            if (!agent || AgentAtRest(*agent)) {
                SetState(State::InBed);
                // She lies in a fixed direction, whichever way she came to the bed.
                transform().SetRotation(IdentityQuat());
                if (follower) follower->run = false;
                if (a) a->SetBool("InBed", true);
            }
            return;
        case State::InFear:
        case State::OutFear:
            if (now - staFearTime < fearTime) return;
            // The wait restarts even if she still sees the player. With fearTime 3 and a fright at
            // 10, she is checked at 13 and, if it is in view then, next at 16.
            staFearTime = now;
            if (h.lookPlayer) return;
            if (state == State::InFear) {
                SetState(State::OutFear);
                if (a) {
                    a->speed = 0.f;
                    a->Play("Fear", 0, 1.f);  // held on its last frame
                }
                return;
            }
            if (!a) return;
            a->SetBool("InFear", false);
            a->speed = kFearRecoverySpeed;
            // The timer above gates this too, so the end of the animation is tested once per
            // fearTime, not every frame.
            if (a->GetCurrentState(0).normalizedTime > 1.f) {
                if (agent) agent->baseOffset = 0.f;
                a->speed = 1.f;
                SetState(State::Normal);
                if (follower) follower->run = true;
                if (agent) agent->isStopped = false;
            }
            return;
        case State::OutPlayer: {
            // Waits until the Move animation has been seen once, so she does not run off during
            // the reaction to the bite.
            if (!beforeActive) {
                beforeActive = a && a->GetCurrentState(0).IsName("Move");
            } else if (agent && follower && AgentAtRest(*agent) && game && !game->womanPath.empty()) {
                // Away from the player: the patrol waypoint farthest from it, chosen again at each arrival.
                const GameObject* player = HumanTargetPlayer();
                agent->isStopped = false;
                const Vec3 from = player ? player->transform().position() : transform().position();
                follower->SetFixedPath({follower->GetFarthestPath(game->womanPath, from)});
                follower->ExecutionPath(0);
            }
            // The time counts from the bite, including the wait for Move, and ends the flight
            // wherever she is.
            if (now - staOutTime >= outTime) {
                SetState(State::Normal);
                if (game) h.SetMeshAIPath(game->womanPath);
            }
            return;
        }
        default:
            return;
    }
}

void Woman::AngryStep() {
    Human& h = human();
    WeaponStep(h, Hands());
    PlayerManager* vitals = HumanTargetPlayerManager();
    if (h.lookPlayer) {
        Look(h, true);
        h.findPlayer = true;
        if (vitals) vitals->Found();
    } else {
        Look(h, false);
    }
    if (h.findPlayer) {
        if (h.lookPlayer && vitals) vitals->pursued = true;
        // Any state but Normal counts as a pursuit under way, so GoPlayer() is called only on
        // leaving Normal; she strikes only while she sees the player.
        if (state != State::Normal) {
            if (h.lookPlayer) StrikeWithSlot(h, weapon.get());
            return;
        }
        SetState(State::GoPlayer);
        h.GoPlayer();
        return;
    }
    if (h.findPlayer == h.lastFindPlayer) return;
    // FindPlayer calls Human::FindPlayer only in Cockroach mode, so here the flag must be cleared,
    // or this block would run again every frame.
    if (GameModeState::gameMode == GameMode::Mosquito) h.lastFindPlayer = false;
    const GameManager* game = GameManager::instance;
    if (game && !game->womanPath.empty()) {
        h.SetMeshAIPath(game->womanPath);
        if (NavMeshAI* follower = h.meshAI.get())
            follower->ExecutionPath(Random::Range(0, static_cast<int>(game->womanPath.size()) - 1));
    }
    SetState(State::Normal);
    Look(h, false);
    if (Animator* a = h.animator.get(); a && a->layerCount() > Human::kStrikeLayer)
        a->SetLayerWeight(Human::kStrikeLayer, 0.f);
    if (vitals) vitals->pursued = false;
}

void Woman::SleepFindPlayer() {
    weapon = sleepHandWeapon;
    SleepSwat(human(), sleepHandWeapon.get(), sleepAttackTimer);
}

void Woman::BeAttack(int attack) {
    if (state == State::Dead) return;
    Human& h = human();
    Animator* a = h.animator.get();
    PlayerManager* vitals = HumanTargetPlayerManager();
    const bool inBed = a && a->GetBool("InBed");
    // Bed wins if both flags are set, so a bite gets one reaction.
    const bool inFear = a && !inBed && a->GetBool("InFear");
    if (inBed || inFear) {
        if (vitals) vitals->Found();
        h.findPlayer = true;
        // Damage is taken off here because these reactions bypass the usual
        // Human::BeAttack(attack). With hp 3 and attack 3 it reaches 0, and the call below passes
        // 0 so that the bite is not counted twice.
        SetHp(hp() - attack);
        if (inBed) {
            a->Play("BeAttackBed", 0, 0.f);
            a->SetBool("InBed", false);
            if (NavMeshAI* follower = h.meshAI.get()) follower->run = true;
        } else {
            a->SetBool("InFear", false);
            a->speed = 1.f;
        }
        if (NavMeshAgent* agent = h.meshAgent.get()) {
            // After fear the agent keeps its stop; the OutPlayer step releases it once Move has
            // been seen.
            agent->isStopped = inBed ? false : agent->isStopped;
            if (inFear) agent->baseOffset = 0.f;
        }
        // Cleared as OutPlayer begins, or a value left from an earlier flight would skip the wait
        // for Move.
        beforeActive = false;
        SetState(State::OutPlayer);
        staOutTime = Time::time();
        if (hp() <= 0) h.BeAttack(0);  // the knock-out itself, with hp already spent
    } else {
        h.BeAttack(attack);
    }
    if (hp() > 0) return;
    GameEvent::PushEvent("tips", "你击倒了人类");
    state = State::Dead;
    HumanDiary::Note(gameObject(), "is knocked out");
}

}  // namespace ph
