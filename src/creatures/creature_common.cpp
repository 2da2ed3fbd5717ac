/*
 * Answers the questions a hunting creature asks about the scene: where the player is, whether a
 * sight line reaches it, and whether a human is knocked out. The lookups build on CreaturePlayer
 * and hand back null or false when the objects they need are absent. It also sets how often a
 * creature's animator poses.
 */
#include "creatures/creature_common.h"

#include "core/game_manager.h"
#include "core/i_human_state.h"
#include "humans/girl.h"
#include "humans/man.h"
#include "humans/woman.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigid_body.h"
#include "player/player_manager.h"

namespace ph {

GameObject* CreaturePlayer() {
    if (GameManager::instance && GameManager::instance->player) return GameManager::instance->player.get();
    return PlayerManager::instance ? &PlayerManager::instance->gameObject() : nullptr;
}

PlayerManager* CreaturePlayerManager() {
    GameObject* player = CreaturePlayer();
    return player ? player->GetComponent<PlayerManager>() : nullptr;
}

GameObject* CreatureSightTarget(GameMode mode) {
    GameObject* player = CreaturePlayer();
    if (!player || mode != GameMode::Cockroach) return player;
    const PlayerManager* vitals = player->GetComponent<PlayerManager>();
    // A cockroach without vitals or without a head object is aimed at through the player object
    // itself.
    return vitals && vitals->head ? vitals->head.get() : player;
}

bool CreatureSeesPlayer(GameObject& self, const Vec3& from, const Vec3& target, float range) {
    PhysicsWorld* world = self.scene().GetSystem<PhysicsWorld>();
    if (!world) return false;
    const Vec3 direction = SafeNormalize(target - from);
    // Only the player's own body carries its tag: a sight line that cannot reach the body sees no
    // player, and most of the time the player is out of range.
    if (const GameObject* player = CreaturePlayer())
        if (const RigidBody* body = player->GetComponent<RigidBody>();
            body && !world->RayMayHit(*body, from, direction, range))
            return false;
    // Comparing roots also covers colliders on child objects; the predicate picks out those the
    // ray passes over.
    const Transform* own = &self.transform().root();
    RaycastHit hit;
    if (!world->RaycastFirst(
            from, direction, range, [own](const Collider& c) { return &c.transform().root() == own; }, &hit))
        return false;
    return hit.tag == "Player";
}

bool CreatureHumanDead(GameObject& human) {
    // The three known classes are asked for their state directly; another kind of human answers
    // through IHumanState, and an object with none of these counts as not dead.
    if (const Woman* w = human.GetComponent<Woman>()) return w->state == Woman::State::Dead;
    if (const Man* m = human.GetComponent<Man>()) return m->state == Man::State::Dead;
    if (const Girl* g = human.GetComponent<Girl>()) return g->state == Girl::State::Dead;
    const IHumanState* other = human.GetComponent<IHumanState>();
    return other && other->inDeadState();
}

void CreatureThinPosing(Animator* animator, const Transform& self, float sightRange) {
    if (!animator) return;
    constexpr float kMargin = 1.f;  // metres: far more than the player moves in a few frames
    constexpr int kFarInterval = 4;
    const GameObject* player = CreaturePlayer();
    // With a sight range of 5 the limit is 6 metres: at 6.5 the creature poses every fourth frame,
    // at 6 or nearer every frame. Without a player it also stays at every frame.
    const bool far = Animator::unwatched() && player &&
                     glm::distance(player->transform().position(), self.position()) > sightRange + kMargin;
    animator->poseInterval = far ? kFarInterval : 1;
}

}  // namespace ph
