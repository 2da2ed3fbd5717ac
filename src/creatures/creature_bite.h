#pragma once
// The hunt the mouse and the spider share once they have a body to move: the look for the player,
// the turn to face it, the bite rhythm on the "Attack" animation, and being bitten and dying. Each
// creature keeps its own fields and movement; these work on the fields they pass in.

#include "core/game_mode_state.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"

namespace ph {

class Animator;
class AudioSource;
class LookAtIK;

// The fields of a creature's hunt these functions read and write.
struct CreatureHuntRefs {
    float& lookPlayerVal;  // interest in the player: 1 while in sight, decays after
    float& staAttackTime;  // game time the last bite started
    bool& inAttack;        // a started bite has not dealt its damage yet
    bool& lastFindPlayer;
    bool& findPlayer;
    bool& lookPlayer;
};

// Looks along the sight ray from eye, points the look-at at the player while in sight and lets the
// interest fade out of it. A hunt that begins gives the tip and plays sound; returns true then.
bool CreatureLookForPlayer(GameObject& self, GameMode mode, GameObject* eye, float range,
                           const CreatureHuntRefs& hunt, LookAtIK* look, AudioSource* voice,
                           const char* sound);

// Turns the creature about its up axis towards toTarget unless it already faces it within
// tolerance degrees.
void CreatureTurnTowards(Transform& self, const Vec3& toTarget, float tolerance);

// One frame of the bite rhythm: a bite starts at most every attackTime seconds, and deals its
// damage to the player once, half-way through "Attack". Returns true on the frame it deals it.
bool CreatureBiteStep(Animator* animator, GameObject& player, int attack, float attackTime,
                      const CreatureHuntRefs& hunt);

// Death: the look-at stops, "Dead" plays, the object goes after removeDelay seconds, the player's
// bite grows by reward and the creature's sound plays.
void CreatureDie(GameObject& self, LookAtIK* look, Animator* animator, float removeDelay, int reward,
                 AudioSource* voice, const char* sound);

// A bite that leaves it alive: "BeAttack" restarts from its beginning.
void CreatureFlinch(Animator* animator);

// Plays the creature's own sound through its audio source.
void CreaturePlaySound(AudioSource* voice, const char* sound);

}  // namespace ph
