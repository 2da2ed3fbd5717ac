/*
 * Supplies the steps of a creature's hunt as free functions that keep no state of their own: what
 * lasts between frames lives in the creature's fields, reached through CreatureHuntRefs. Looking
 * sets findPlayer, lookPlayer and the fading interest, while the bite step uses inAttack and
 * staAttackTime as its latch and timer. The caller decides when to turn, bite, flinch or die.
 */
#include "creatures/creature_bite.h"

#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "creatures/creature_common.h"
#include "navigation/l_math.h"
#include "platform/anim/animator.h"
#include "platform/anim/look_at_ik.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/player_manager.h"

#include <cmath>

namespace ph {

void CreaturePlaySound(AudioSource* voice, const char* sound) {
    if (AudioManager* audio = AudioManager::instance) audio->PlaySound(voice, sound);
}

bool CreatureLookForPlayer(GameObject& self, GameMode mode, GameObject* eye, float range,
                           const CreatureHuntRefs& hunt, LookAtIK* look, AudioSource* voice,
                           const char* sound) {
    const float dt = Time::deltaTime();
    // Taken before findPlayer can change, so the tip and the sound come on the frame a hunt begins
    // and not again until the interest has run out.
    hunt.lastFindPlayer = hunt.findPlayer;
    GameObject* target = CreatureSightTarget(mode);
    hunt.lookPlayer = false;
    bool began = false;
    if (eye && target) {
        if (CreatureSeesPlayer(self, eye->transform().position(), target->transform().position(), range)) {
            hunt.findPlayer = true;
            hunt.lookPlayer = true;
            hunt.lookPlayerVal = 1.f;
            if (!hunt.lastFindPlayer) {
                began = true;
                GameEvent::PushEventOnce("tips", "有什么东西正盯着你");
                CreaturePlaySound(voice, sound);
            }
        }
    }

    if (look) {
        if (hunt.lookPlayer) {
            if (GameObject* player = CreaturePlayer()) look->SetTarget(&player->transform());
            look->SetEnabled(true);
        } else {
            look->SetEnabled(false);
        }
    }

    if (!hunt.lookPlayer && hunt.findPlayer) {
        // Shrinks the interest by the factor 1 - dt each frame. From 1 it falls below 0.1 after
        // about 2.3 seconds (some 137 frames at 60 per second), and then the hunt ends.
        hunt.lookPlayerVal = Lerp(hunt.lookPlayerVal, 0.f, dt);
        if (hunt.lookPlayerVal < 0.1f) {
            hunt.findPlayer = false;
            hunt.lookPlayerVal = 0.f;
        }
    }
    return began;
}

void CreatureTurnTowards(Transform& self, const Vec3& toTarget, float tolerance) {
    const float angle = LMath::GetToTargetRotateAngle(self.forward(), toTarget, self.up());
    if (std::abs(angle) <= tolerance) return;
    Vec3 euler = self.localEulerAngles();
    // Covers a tenth of the remaining angle per call: 50 degrees off turns by 5, the next call by
    // 4.5.
    euler.y = Lerp(euler.y, euler.y + angle, 0.1f);
    self.SetLocalEulerAngles(euler);
}

bool CreatureBiteStep(Animator* animator, GameObject& player, int attack, float attackTime,
                      const CreatureHuntRefs& hunt) {
    const float now = Time::time();
    if (animator && animator->GetCurrentState(0).IsName("Attack")) {
        bool dealt = false;
        if (animator->GetCurrentState(0).normalizedTime >= 0.5f) {
            // inAttack is set when the bite starts and cleared on the first frame at or past the
            // half-way point, so later frames of the same animation deal nothing.
            if (hunt.inAttack) {
                if (PlayerManager* vitals = player.GetComponent<PlayerManager>()) vitals->BeAttack(attack);
                dealt = true;
            }
            hunt.inAttack = false;
        }
        return dealt;
    }
    // Reached only outside the "Attack" state, so a running bite is not restarted even when
    // attackTime is shorter than the animation.
    if (now - hunt.staAttackTime >= attackTime) {
        hunt.staAttackTime = now;
        hunt.inAttack = true;
        if (animator) animator->Play("Attack");
    }
    return false;
}

void CreatureDie(GameObject& self, LookAtIK* look, Animator* animator, float removeDelay, int reward,
                 AudioSource* voice, const char* sound) {
    if (look) look->SetEnabled(false);
    if (animator) animator->Play("Dead");
    self.scene().Destroy(&self, removeDelay);
    if (PlayerManager* vitals = CreaturePlayerManager()) vitals->attack += reward;
    CreaturePlaySound(voice, sound);
}

void CreatureFlinch(Animator* animator) {
    if (animator) animator->Play("BeAttack", 0, 0.f);
}

}  // namespace ph
