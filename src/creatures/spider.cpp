#include "creatures/spider.h"

#include "creatures/creature_bite.h"
#include "creatures/creature_common.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/player_manager.h"

#include <cmath>

namespace ph {

namespace {

template <class T>
Ref<T> RefOf(T* c) {
    return c ? c->RefTo(c) : Ref<T>();
}

// Below this tilt (cosine of about 1 degree) a resting spider counts as upright: writing the pose
// of a body at rest every frame would keep waking it.
constexpr float kUprightCos = 0.99985f;

}  // namespace

void Spider::Describe(TypeBuilder<Spider>& t) {
    t.Field("hp", &Spider::_hp)
        .Field("walkSpeed", &Spider::walkSpeed)
        .Field("runSpeed", &Spider::runSpeed)
        .Field("fixationRange", &Spider::fixationRange)
        .Field("attackDis", &Spider::attackDis)
        .Field("targetDis", &Spider::targetDis)
        .Field("attack", &Spider::attack)
        .Field("attackTime", &Spider::attackTime)
        .Field("eye", &Spider::eye)
        .Field("playerAttackReward", &Spider::playerAttackReward)
        .Field("toDesObjDeadTime", &Spider::toDesObjDeadTime)
        .Field("grip", &Spider::grip);
}

void Spider::OnStart() {
    gameMode_ = GameModeState::gameMode;
    animator = RefOf(GetComponent<Animator>());
    lookAtSolver = RefOf(GetComponent<LookAtIK>());
    rig = RefOf(GetComponent<RigidBody>());
    audioSource = RefOf(GetComponent<AudioSource>());
    staAttackTime = Time::time();
    startFixedStep_ = gameObject().scene().fixedStepCount();
}

void Spider::OnContactStay(const ContactInfo& contact) {
    const std::string& tag = contact.otherObject().tag();
    if (tag == "Player" || tag == "Biology") return;
    inGround = true;
    // In a corner the spider keeps to the surface it stands on most squarely.
    const Vec3 up = transform().up();
    if (!normalThisStep_ || glm::dot(contact.normal, up) > glm::dot(surfaceNormal_, up))
        surfaceNormal_ = contact.normal;
    normalThisStep_ = true;
}

void Spider::OnContactExit(const ContactInfo& /*contact*/) {
    if (inGround)
        if (RigidBody* body = rig.get()) body->SetVelocity(Vec3(0.f));
    inGround = false;
}

void Spider::OnTick() {
    if (_hp > 0) {
        CreatureThinPosing(animator.get(), transform(), fixationRange);
        Move();
        FindPlayer();
        return;
    }
    // Dead: it lets go once the death has played.
    Animator* a = animator.get();
    if (a) a->poseInterval = 1;
    if (a && InState("Dead") && a->GetCurrentState(0).normalizedTime >= 1.f)
        if (RigidBody* body = rig.get()) body->useGravity = true;
}

bool Spider::InState(const char* name) const {
    const Animator* a = animator.get();
    return a && a->GetCurrentState(0).IsName(name);
}

void Spider::PlaySound() const { CreaturePlaySound(audioSource.get(), "Spider"); }

void Spider::Move() {
    RigidBody* body = rig.get();
    Animator* a = animator.get();
    const float dt = Time::deltaTime();
    // Before its first physics step no contact has been reported yet: a spider born on its surface
    // would count as touching nothing and drop away from it.
    const bool touchKnown = gameObject().scene().fixedStepCount() != startFixedStep_;
    if (body && touchKnown) {
        if (inGround) {
            body->useGravity = false;
            body->AddForce(-grip * transform().up());
            // Holding still, it keeps its place: the solver's slips along the surface add up to
            // centimetres over minutes otherwise.
            if (!inMove && !findPlayer) {
                const Vec3 v = body->velocity();
                const Vec3 n = transform().up();
                body->SetVelocity(n * glm::dot(v, n));
            }
        } else {
            body->useGravity = true;
        }
    }
    StandUpright();
    normalThisStep_ = false;
    if (!a) return;
    if (InState("BeAttack") || InState("Attack")) {
        if (body) body->SetVelocity(Vec3(0.f));
        inMove = false;
        return;
    }
    if (inMove) {
        if (!InState("Move")) a->Play("Move");
        speed = findPlayer ? runSpeed : walkSpeed;
        a->SetFloat("Forward", Lerp(a->GetFloat("Forward"), findPlayer ? 1.f : 0.4f, dt));
    } else {
        a->SetFloat("Forward", Lerp(a->GetFloat("Forward"), 0.f, 4.f * dt));
    }
}

// A resting spider turns its feet square onto the surface it holds, keeping its heading as far as it
// can: the full look-at of a dart may have tilted it, and a spawn point's pose is only roughly square.
void Spider::StandUpright() {
    if (!inGround || inMove || findPlayer || glm::dot(surfaceNormal_, surfaceNormal_) < 0.5f) return;
    const Vec3 up = transform().up();
    if (glm::dot(up, surfaceNormal_) >= kUprightCos) return;
    const Quat turn = Slerp(IdentityQuat(), FromToRotation(up, surfaceNormal_), kUprightRate);
    transform().SetRotation(glm::normalize(turn * transform().rotation()));
}

void Spider::FindPlayer() {
    if (CreatureLookForPlayer(gameObject(), gameMode_, eye.get(), fixationRange, Hunt(), lookAtSolver.get(),
                              audioSource.get(), "Spider"))
        ++huntCount_;

    if (findPlayer && lookPlayer && state != State::Normal) {
        AttackPlayer();
    } else if (findPlayer && state == State::Normal) {
        state = State::GoPlayer;
        ToPlayer();
    } else if (findPlayer) {
        // Out of sight while hunting: the body keeps the velocity it has.
    } else if (lastFindPlayer) {
        inMove = false;
        state = State::Normal;
    }
}

void Spider::ToPlayer() {
    GameObject* player = CreaturePlayer();
    if (!player) return;
    inMove = true;
    const Vec3 toPlayer = player->transform().position() - transform().position();
    if (glm::dot(toPlayer, toPlayer) > 1e-12f) transform().SetRotation(LookRotation(toPlayer, Vec3(0, 1, 0)));
    if (RigidBody* body = rig.get()) body->SetVelocity(transform().forward() * speed);
    if (Animator* a = animator.get(); a && !InState("Move")) a->Play("Move");
}

void Spider::AttackPlayer() {
    GameObject* player = CreaturePlayer();
    if (!player) return;
    const Vec3 toPlayer = player->transform().position() - transform().position();
    const float d = glm::length(toPlayer);
    if (d > attackDis) {
        ToPlayer();
        return;
    }
    CreatureTurnTowards(transform(), toPlayer, kTurnTolerance);
    if (d > targetDis) return;
    inMove = false;
    if (!lookPlayer) return;

    if (CreatureBiteStep(animator.get(), *player, attack, attackTime, Hunt())) ++biteCount_;
}

void Spider::BeAttack(int attackVal) {
    if (state == State::Dead) return;
    findPlayer = true;
    _hp -= attackVal;
    if (_hp <= 0) {
        state = State::Dead;
        CreatureDie(gameObject(), lookAtSolver.get(), animator.get(), toDesObjDeadTime, playerAttackReward,
                    audioSource.get(), "Spider");
        return;
    }
    CreatureFlinch(animator.get());
}

}  // namespace ph
