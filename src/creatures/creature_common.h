#pragma once
// What the mouse and the spider both read of the game: the player they hunt, the point their sight
// ray aims at, and whether a human is knocked out.

#include "core/game_mode_state.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"

namespace ph {

class Animator;
class PlayerManager;

// The player object (the game manager's, else the player singleton's), or null when there is none.
GameObject* CreaturePlayer();
PlayerManager* CreaturePlayerManager();
// Where the sight ray aims: the cockroach's head in mode 1, the player object otherwise.
GameObject* CreatureSightTarget(GameMode mode);
// The sight ray: from `from` towards the target, at most range metres; true when the first thing
// it meets is tagged "Player". The creature's own colliders do not count: an eye just outside its
// body would otherwise look through it into itself whenever the player is to one side.
bool CreatureSeesPlayer(GameObject& self, const Vec3& from, const Vec3& target, float range);
// A human whose class stands in its Dead state (knocked out).
bool CreatureHumanDead(GameObject& human);
// A mouse's or a spider's bones carry only its eye (its hit box hangs on the body). With nothing
// drawing them, a creature the player is a metre beyond the sight range of poses every few frames:
// an eye that far off cannot see the player from any pose. Nearer, it poses every frame.
void CreatureThinPosing(Animator* animator, const Transform& self, float sightRange);

}  // namespace ph
