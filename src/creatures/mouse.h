#pragma once
// The house mouse, a hunter of the cockroach. It patrols the route of the room it stands in, looks
// for the player along a short sight ray, and once it has seen it gives a tip, squeaks, runs to it,
// turns to face it and bites it on a fixed rhythm; it keeps hunting for about two seconds after it
// loses sight. A woman, man or girl coming near sends it running to a waypoint far from them. The
// player's bite reaches it through IDestructibleObjects; at 0 hp it dies, is removed after a delay
// and strengthens the player's bite. Respawning is the game manager's work.
//
// Its object carries a NavMeshAgent and a NavMeshAI (the patrol follower), an Animator with the
// states "Move" (blended by "Forward": 0 still, 0.4 walk, 1 run), "Attack", "BeAttack" and "Dead",
// a LookAtIK on its rig and an AudioSource; its colliders are tagged "Biology".

#include "core/game_mode_state.h"
#include "creatures/creature_bite.h"
#include "navigation/nav_mesh_ai.h"
#include "platform/anim/animator.h"
#include "platform/anim/look_at_ik.h"
#include "platform/audio/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "world/i_destructible_objects.h"

#include <vector>

namespace ph {

class Mouse : public Component, public IDestructibleObjects {
public:
    enum class State { Normal = 0, GoPlayer = 1, FillHuman = 2, Dead = 3 };
    using Route = std::vector<Ref<Transform>>;

    // Area numbers of the rooms as the mouse counts them; 0 is none of them.
    static constexpr int kBedRoomArea = 1;
    static constexpr int kChildRoomArea = 2;
    static constexpr int kKitchenRoomArea = 3;
    // How far from the agent a room's surface may lie and still count as the room it stands in.
    static constexpr float kAreaSearchRadius = 0.8f;
    // Pause of the one-entry route that points at the player: the follower re-aims after it.
    static constexpr float kChaseInterval = 0.5f;
    // A facing error up to this (degrees) is left alone while engaged.
    static constexpr float kTurnTolerance = 10.f;

    State state = State::Normal;
    // Authored tunables.
    float walkSpeed = 0.2f;            // m/s on patrol
    float runSpeed = 0.4f;             // m/s hunting or running away
    float fixationRange = 0.5f;        // metres of sight ray
    float fixationRangeToHuman = 3.f;  // metres, horizontal: a human this near sends it away
    float minPathIntervalTime = 1.f;   // seconds, least pause at a patrol waypoint
    float maxPathIntervalTime = 6.f;   // seconds, greatest pause at a patrol waypoint
    float attackDis = 0.05f;           // metres: within it, stops re-aiming and turns to the player
    float targetDis = 0.025f;          // metres: within it, stops and bites
    int attack = 5;                    // damage of one bite
    float attackTime = 1.f;            // seconds, least time between the starts of two bites
    Ref<GameObject> eye;               // origin of the sight ray
    int playerAttackReward = 5;        // added to the player's bite when this mouse dies
    float toDesObjDeadTime = 10.f;     // seconds from death to removal
    float findHumanTime = 30.f;        // seconds a run-away lasts before a near human starts another

    // Live state.
    float lookPlayerVal = 0.f;  // interest in the player: 1 while in sight, decays after
    float staAttackTime = 0.f;  // game time the last bite started
    bool inAttack = false;      // a started bite has not dealt its damage yet
    bool lastFindPlayer = false;
    bool findPlayer = false;  // hunting the player
    bool lookPlayer = false;  // the sight ray hit the player this frame
    Route rebirthPointPath;   // home route: the room it stood in at start
    float staFindHumanTime = 0.f;

    static void Describe(TypeBuilder<Mouse>& t);

    int hp() const override { return _hp; }
    void SetHp(int value) override { _hp = value; }
    void BeAttack(int attackVal) override;

    // 1 bedroom, 2 child's room, 3 kitchen, 0 none: the first room whose surface lies near the agent.
    int GetCurrentArea() const;
    // The game manager's route of the room the mouse stands in now (kitchen outside the rooms).
    Route GetCurrentAreaPath() const;
    // Installs a route with a random pause per waypoint; the follower starts it by itself.
    void SetMeshAIPath(const Route& path);

    // Counts for reports and tests: hunts begun, bites dealt, run-aways begun.
    int huntCount() const { return huntCount_; }
    int biteCount() const { return biteCount_; }
    int fleeCount() const { return fleeCount_; }

    void OnStart() override;
    void OnTick() override;

private:
    void Move();
    void FindPlayer();
    bool FindHuman() const;
    void StartRunAway();
    void ToPlayer();
    void AttackPlayer();
    Route RouteForArea(int area) const;
    bool InState(const char* name) const;
    CreatureHuntRefs Hunt() {
        return {lookPlayerVal, staAttackTime, inAttack, lastFindPlayer, findPlayer, lookPlayer};
    }
    void PlaySound() const;

    int _hp = 20;
    GameMode gameMode_ = GameMode::Cockroach;
    Ref<Animator> animator;
    Ref<NavMeshAgent> meshAgent;
    Ref<NavMeshAI> meshAI;
    Ref<LookAtIK> lookAtSolver;
    Ref<AudioSource> audioSource;
    Ref<GameObject> woman, man, girl;
    int huntCount_ = 0;
    int biteCount_ = 0;
    int fleeCount_ = 0;
};

}  // namespace ph
