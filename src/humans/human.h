#pragma once
// What every human does the same way: the sight test, chasing the player, walking and running with
// their animation and footsteps, closing in and striking, being bitten, and installing a patrol
// route. Each human class (man, woman, girl, expert) owns one Human by value, binds it to its own
// scene object once with Init, and calls these operations from its frame tick.
//
// The human's scene object: the class, a NavMeshAgent, a NavMeshAI and an AudioSource on the object
// itself; child 0 the awake model (Animator, LookAtIK, AimIK, StrikeIK), child 1 the sleeping model;
// colliders tagged "Human" on the body. The awake animator has on layer 0 "Move" (blended by the
// float "Forward": 0 standing, 0.4 walking, 1 running), "Idel2", "BeAttackLeft", "BeAttackRight",
// "Fear" and "Dead", and a layer 1 that carries the strike.

#include "navigation/nav_mesh_ai.h"
#include "platform/anim/aim_ik.h"
#include "platform/anim/animator.h"
#include "platform/anim/look_at_ik.h"
#include "platform/anim/strike_ik.h"
#include "platform/audio/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/raycast_hit.h"
#include "platform/scene/game_object.h"
#include "platform/scene/reflection.h"

#include <optional>
#include <vector>

namespace ph {

class PlayerManager;

class Human {
public:
    static constexpr const char* kStructName = "Human";
    // The strike layer of the awake model's animator.
    static constexpr int kStrikeLayer = 1;
    // Pause given to the one-entry route that points at the player.
    static constexpr float kChaseInterval = 0.5f;
    // A facing error up to this (degrees) is left alone while engaged. The angle comes out of float
    // trigonometry a few millionths off, so an authored 15 degrees would read as just over it.
    static constexpr float kTurnTolerance = 15.f;
    static constexpr float kTurnSlack = 1e-3f;

    // Authored per human.
    int hp = 100;                      // starting hit points, copied to the class at Init
    float walkSpeed = 1.f;             // m/s, agent speed while not pursuing
    float runSpeed = 2.f;              // m/s, agent speed while pursuing
    float fixationRange = 1.f;         // metres of sight
    float currentFixationRange = 1.f;  // the sight range in use; = fixationRange at Init
    float warningValue = 0.1f;         // added to the player's noticed value (0..1) per sighting step
    float warningDelay = 0.5f;         // seconds, least time between two sighting steps
    float minPathIntervalTime = 3.f;   // seconds, least pause at a patrol waypoint
    float maxPathIntervalTime = 10.f;  // seconds, greatest pause at a patrol waypoint
    float attackDis = 0.8f;            // metres, horizontal: within it the human turns to face the player
    float targetDis = 0.6f;            // metres, horizontal: within it the human strikes

    // Bound at Init.
    Ref<GameObject> human;
    Ref<Transform> transform;
    Ref<GameObject> eye;
    Ref<Animator> animator;  // of the model now shown (the sleeping model's while in bed)
    Ref<NavMeshAgent> meshAgent;
    Ref<NavMeshAI> meshAI;
    Ref<LookAtIK> lookAtSolver;  // aimed at the player while the human watches it (the classes)
    Ref<AimIK> aimSolver;        // looked up only
    Ref<StrikeIK> strikeSolver;  // reaches the hand for the player while layer 1 is up
    Ref<AudioSource> audioSource;

    // The human's view of the player.
    bool lastFindPlayer = false;  // findPlayer as it was when this frame's sight test began
    bool findPlayer = false;      // pursuing the player
    bool lookPlayer = false;      // seeing the player at this moment
    bool sleep = false;           // lying in bed, sleeping model shown
    bool toSleep = false;         // on the way to bed
    float warningTime = 0.f;      // game time of the last sighting step

    Human() = default;
    // A Human is bound to one human; a copy would drive the same object from two places.
    Human(const Human&) = delete;
    Human& operator=(const Human&) = delete;

    static void Describe(StructBuilder<Human>& b);

    // Binds to the human's scene object, which carries the class (IHuman, IDestructibleObjects).
    void Init(GameObject& humanObject);
    // The sight test: a ray from the eye towards the player, as long as the sight range, that must
    // hit a collider tagged "Player" first. Each sighting at least warningDelay after the last one
    // raises the player's noticed value; a found player is pursued.
    void FindPlayer();
    // Heads for the player and marks it pursued.
    void GoPlayer();
    // A one-entry route to the player, walked at once.
    void ToPlayer();
    // Speed, locomotion blend, footsteps and the idle pose at long pauses; every frame while awake.
    void Move();
    // Closes in: within attackDis (horizontal) turns to face the player, within targetDis stops
    // and raises the strike layer. True while striking.
    bool AttackPlayer();
    // The player has bitten this human.
    void BeAttack(int attack);
    // Installs a patrol route with a random pause per waypoint; the follower starts it by itself.
    void SetMeshAIPath(const std::vector<Ref<Transform>>& path);

    // The sleep cycle (human_sleep.cpp). Every frame of the sleeping hours: walk to bedPos, then
    // lie down there; in bed, turn over now and then.
    void Sleep();
    // Shows the sleeping model in the pose of sleepPos; the agent and the follower rest meanwhile.
    void ChangeToSleepFBX();
    // Every frame of the waking hours: a human in bed or on its way there gets up (beside the bed
    // if it lay in it) and takes up goupPath. Always true.
    bool GoUp(const std::vector<Ref<Transform>>& goupPath);
    // The sleeping model's animator (child 1).
    Animator* sleepAnimator() const;

    // The awake model's animator (child 0), whichever model is shown.
    Animator* awakeAnimator() const;
    bool knockedOut() const;

private:
    int ClassHp() const;
    void SetClassHp(int value);
    void SetStrikeWeight(float weight) const;
    // The nearest collider on the ray that is not part of this human, within the sight range.
    std::optional<RaycastHit> FirstSeen(const Vec3& from, const Vec3& direction) const;
    // Signed yaw from the human's facing to the player, degrees (positive: to its right).
    float AngleToPlayer(bool horizontal) const;
};

// The player object and its vitals, or null when the game has none.
GameObject* HumanTargetPlayer();
PlayerManager* HumanTargetPlayerManager();

}  // namespace ph
