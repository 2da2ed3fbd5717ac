#pragma once
// The house spider, a hunter of the cockroach. It holds on to whatever surface it touches (gravity
// off, pressed onto the surface, standing upright on it), watches along a short sight ray, and once
// it has seen the player gives a tip, hisses, turns to it and darts straight at it, then bites on a
// fixed rhythm; it keeps the hunt for about two seconds after losing sight. It has no navigation:
// it moves by the velocity of its own rigid body and makes no move of its own while not hunting.
// The player's bite reaches it through IDestructibleObjects; at 0 hp it dies, drops once its death
// has played, is removed after a delay and strengthens the player's bite.
//
// Its object carries a dynamic RigidBody (rotation frozen), an Animator with the states "Move"
// (blended by "Forward"), "Attack", "BeAttack" and "Dead", a LookAtIK on its rig and an
// AudioSource; its colliders are tagged "Biology".

#include "core/game_mode_state.h"
#include "creatures/creature_bite.h"
#include "platform/anim/animator.h"
#include "platform/anim/look_at_ik.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "world/i_destructible_objects.h"

#include <cstdint>

namespace ph {

class Spider : public Component, public IDestructibleObjects {
public:
    enum class State { Normal = 0, GoPlayer = 1, Dead = 2 };

    // A facing error up to this (degrees) is left alone while engaged.
    static constexpr float kTurnTolerance = 10.f;
    // Share of its tilt from the surface a resting spider rights per frame.
    static constexpr float kUprightRate = 0.2f;

    State state = State::Normal;
    // Authored tunables.
    float walkSpeed = 0.1f;         // m/s
    float runSpeed = 0.2f;          // m/s while hunting
    float fixationRange = 0.25f;    // metres of sight ray
    float attackDis = 0.05f;        // metres: within it, stops re-aiming and turns to the player
    float targetDis = 0.025f;       // metres: within it, stops and bites
    int attack = 1;                 // damage of one bite
    float attackTime = 1.f;         // seconds, least time between the starts of two bites
    Ref<GameObject> eye;            // origin of the sight ray
    int playerAttackReward = 5;     // added to the player's bite when this spider dies
    float toDesObjDeadTime = 10.f;  // seconds from death to removal
    float grip = 1.f;               // newtons pressing the spider onto its surface

    // Live state.
    float speed = 0.f;  // chosen by the last movement step
    bool inMove = false;
    float lookPlayerVal = 0.f;
    float staAttackTime = 0.f;
    bool inAttack = false;
    bool lastFindPlayer = false;
    bool findPlayer = false;
    bool lookPlayer = false;
    bool inGround = false;  // touches a surface (anything but the player and other creatures)

    static void Describe(TypeBuilder<Spider>& t);

    int hp() const override { return _hp; }
    void SetHp(int value) override { _hp = value; }
    void BeAttack(int attackVal) override;

    // The outward normal of the surface it last held on to (zero before any).
    Vec3 surfaceNormal() const { return surfaceNormal_; }
    int huntCount() const { return huntCount_; }
    int biteCount() const { return biteCount_; }

    void OnStart() override;
    void OnTick() override;
    void OnContactStay(const ContactInfo& contact) override;
    void OnContactExit(const ContactInfo& contact) override;

private:
    void Move();
    void FindPlayer();
    void ToPlayer();
    void AttackPlayer();
    void StandUpright();
    bool InState(const char* name) const;
    CreatureHuntRefs Hunt() {
        return {lookPlayerVal, staAttackTime, inAttack, lastFindPlayer, findPlayer, lookPlayer};
    }
    void PlaySound() const;

    int _hp = 5;
    GameMode gameMode_ = GameMode::Cockroach;
    Ref<Animator> animator;
    Ref<LookAtIK> lookAtSolver;
    Ref<RigidBody> rig;
    Ref<AudioSource> audioSource;
    Vec3 surfaceNormal_{0.f};
    bool normalThisStep_ = false;
    uint64_t startFixedStep_ = 0;  // the scene's physics step count at start
    int huntCount_ = 0;
    int biteCount_ = 0;
};

}  // namespace ph
