/*
 * Runs the player creature's health, bite, eating, poison and notice state from one per-frame step
 * that branches on the game mode copied at creation. Outside calls such as bites, eating steps and
 * damage change the state at once, while OnTick applies what depends on time: poison,
 * regeneration, fading notice and the feeding step. Once health is 0 or less, OnTick only hands
 * over to the controller's Dead(), so those timers stop. Contact hooks work in the mosquito mode
 * alone and record the spot and human that the feeding code uses.
 */
#include "player/player_manager.h"

#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_mode_state.h"
#include "core/game_screens.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_info.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/i_human_sight.h"
#include "player/player_controller.h"
#include "world/foods.h"
#include "world/toxic.h"

#include <algorithm>

namespace ph {
namespace {

// Growth stops once the creature is this large (local scale x).
constexpr float kMaxGrowScale = 0.275f;

}  // namespace

void PlayerManager::Describe(TypeBuilder<PlayerManager>& t) {
    t.Field("freeLookRig", &PlayerManager::freeLookRig)
        .Field("body", &PlayerManager::body)
        .Field("head", &PlayerManager::head)
        .Field("maxHp", &PlayerManager::maxHp)
        .Field("hp", &PlayerManager::_hp)
        .Field("attack", &PlayerManager::attack)
        .Field("attackTime", &PlayerManager::attackTime)
        .Field("bodySize", &PlayerManager::bodySize)
        .Field("fleeTime", &PlayerManager::fleeTime)
        .Field("attackEffectAnima", &PlayerManager::attackEffectAnima)
        .Field("toxicEffectPre", &PlayerManager::toxicEffectPre)
        .Field("FBX", &PlayerManager::FBX)
        .Field("smokingTime", &PlayerManager::smokingTime)
        .Field("smokingBumpsPre", &PlayerManager::smokingBumpsPre)
        .Field("level", &PlayerManager::level);
}

// Both the mode and the head's targeting are fixed here, before OnStart and the ticks depend on
// them; a head without the component leaves the reference empty, which turns biting and eating
// into no-ops.
void PlayerManager::OnCreate() {
    instance = this;
    gameMode = GameModeState::gameMode;
    if (gameMode == GameMode::Cockroach) {
        ContactTargetByTarget* c = head ? head->GetComponent<ContactTargetByTarget>() : nullptr;
        contactTargetInstance = c ? c->RefTo(c) : Ref<ContactTargetByTarget>();
    } else {
        addHpTimer = 0.f;
        level = 0;
        smokingWomanCount = smokingManCount = smokingGirlCount = smokingExpertCount = 0;
    }
}

// Clears the pointer only if it still names this object, so a player created before this one is
// destroyed keeps its registration.
void PlayerManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerManager::OnStart() {
    if (freeLookRig) freeLookRig->yAxisValue = 0.f;
    // Starting the cooldown now means the first bite has to wait a full attackTime after the
    // start.
    staAttackTime = Time::time();
    transform().SetLocalScale(transform().localScale() * bodySize);
    PlayerController* pc = GetComponent<PlayerController>();
    playerController = pc ? pc->RefTo(pc) : Ref<PlayerController>();
    if (gameMode == GameMode::Mosquito) {
        staSmokingTime.fill(0.f);
        heartRate = 0;
        changeHeartTimer = 0.f;
        inSkin = inSmoking = false;
    }
}

void PlayerManager::OnTick() {
    PlayerController* pc = playerController.get();
    // Held by the tutorial, or dead.
    if (!pc || !pc->enabled()) return;
    const float dt = Time::deltaTime();
    // Health is tested before any mode step, so hp lost to poison in this frame leads to Dead() on
    // the next one.
    if (_hp <= 0) {
        pc->Dead();
    } else if (gameMode == GameMode::Cockroach) {
        TickPoison(dt);
        // No eating step this frame: the eating animation fades out.
        if (!eat) pc->Eat(-0.1f);
        // EatFood() has to set this again for each frame of eating; without the reset the fade-out
        // would never run after the first bite of food.
        eat = false;
        TickNoticed(dt);
    } else if (gameMode == GameMode::Mosquito) {
        addHpTimer += dt;
        if (addHpTimer >= addHpTime) {
            addHpTimer = 0.f;
            _hp = std::min(_hp + addHp, maxHp);
        }
        InSmoking();
    }
    // Compares with the last frame so the warning goes out once per discovery, not on each frame
    // the player stays noticed. It comes after the mode steps to catch a change they made.
    if (beFind != lastBeFind) {
        lastBeFind = beFind;
        if (beFind) GameEvent::PushEventOnce("tips", "你被发现了！躲起来！");
    }
}

void PlayerManager::TickPoison(float dt) {
    if (poisoningTimer > 0.f) {
        if (toxicEffectPre) toxicEffectPre->SetActive(true);
        poisoningTimer -= dt;
        poisoningTick += dt;
        if (poisoningTick >= 1.f) {
            poisoningTick = 0.f;
            maxHp -= poisoningReduceMaxHp;
            _hp -= poisoningReduceHp;
        }
    } else if (toxicEffectPre) {
        toxicEffectPre->SetActive(false);
    }
}

// The first pass with flee unset only arms the countdown; the value starts falling once fleeTime
// has gone by. Found() unsets flee, which restarts the wait.
void PlayerManager::TickNoticed(float dt) {
    const float now = Time::time();
    if (flee) {
        if (now - fleeTimer >= fleeTime) {
            // Each frame removes the fraction dt of what is left, so the fall slows down as it
            // nears 0: at dt 0.02, 1 becomes 0.98, then 0.9604. It would not reach 0 by itself
            // soon, hence the snap at 0.01, which the exact comparison below relies on.
            beFindValue = Lerp(beFindValue, 0.f, dt);
            if (beFindValue <= 0.01f) beFindValue = 0.f;
        }
    } else {
        flee = true;
        fleeTimer = now;
    }
    if (beFindValue == 0.f) {
        flee = false;
        beFind = false;
    }
}

// The clamp yields exactly 1, so the equality test is reliable: 0.7 plus 0.5 gives 1 and sets
// beFind. A later drop below 1 does not clear beFind here; in mode 1 TickNoticed does that when
// the value reaches 0.
void PlayerManager::BeenFind(float change) {
    beFindValue = std::clamp(beFindValue + change, 0.f, 1.f);
    if (beFindValue == 1.f) beFind = true;
}

void PlayerManager::Found() {
    beFindValue = 1.f;
    beFind = true;
    flee = false;
    fleeTimer = Time::time();
}

void PlayerManager::Fill() {
    beFindValue = 0.f;
    beFind = false;
    flee = true;
}

void PlayerManager::Attack() {
    PlayerController* pc = playerController.get();
    if (!pc) return;
    const float now = Time::time();
    // The cooldown is restarted before a target is looked for, so a bite into empty air costs the
    // full wait too.
    if (pc->playerMove != Vec3(0.f) || now - staAttackTime < attackTime) return;
    staAttackTime = now;
    pc->Attack();
    if (!contactTargetInstance) return;
    // Check() comes before lookObject is read, so the bite goes by the targeting as it stands now.
    contactTargetInstance->Check();
    GameObject* target = contactTargetInstance->lookObject.get();
    if (!target) return;
    const bool pack = target->CompareTag("FoodsPack");
    if (!pack && !target->CompareTag("Human") && !target->CompareTag("Biology")) return;
    if (AudioManager::instance) AudioManager::instance->PlaySound(pc->audioSource.get(), "CockroachAttack");
    if (attackEffectAnima) attackEffectAnima->Play("AttackEffect");
    // A pack takes the bite itself; a human's or creature's part passes it to the whole body.
    GameObject& victim = pack ? *target : target->root();
    if (auto* d = victim.GetComponent<IDestructibleObjects>()) d->BeAttack(attack);
}

// The die flag lets the losing screen be requested only once, however many hits follow. Damage is
// not clamped, so hp may end below 0, which is why the tests use 0 or less.
void PlayerManager::BeAttack(int damage) {
    if (die) return;
    _hp -= damage;
    if (PlayerController* pc = playerController.get()) pc->BeAttack();
    if (gameMode == GameMode::Mosquito) {
        beFindValue = 0.f;
        beFind = false;
        heartRate = 0;
        changeHeartTimer = 0.f;
        // The human it fed on loses it.
        const Ref<GameObject>& fedOn = bloodHumans[static_cast<size_t>(lastBloodType)];
        if (IHumanSight* sight = fedOn ? fedOn->GetComponent<IHumanSight>() : nullptr) sight->LosePlayer();
        // The controller gets this same call when sucking starts and when it stops, so it is sent
        // only if sucking was on, and before the flag is cleared.
        if (inSmoking && playerController) playerController->Smoking();
        inSkin = inSmoking = false;
    }
    if (_hp <= 0) {
        die = true;
        if (GameScreens* screens = GameScreens::current()) screens->GameLose();
    }
}

// An existing choice is kept until EatFood() drops it, so looking at another food does not switch
// the meal.
void PlayerManager::FindFoods() {
    if (gameMode != GameMode::Cockroach || findFoods || !contactTargetInstance) return;
    GameObject* look = contactTargetInstance->lookObject.get();
    if (look && look->CompareTag("Foods")) findFoods = look->ref();
}

void PlayerManager::EatFood() {
    GameObject* look = contactTargetInstance ? contactTargetInstance->lookObject.get() : nullptr;
    PlayerController* pc = playerController.get();
    // findFoods holds the model the head touches; the Foods component is looked up from it.
    Foods* food = findFoods ? Foods::OfModel(*findFoods) : nullptr;
    // Eating ends when the head leaves the food (or the food is no longer one).
    if (!findFoods || !look || !look->CompareTag("Foods") || !food || !pc) {
        findFoods.reset();
        return;
    }
    eat = true;
    pc->Eat(0.1f);
    food->EatMark(contactTargetInstance->transform());
    const int gain = food->BeenEat();
    // A step that yields nothing brings no poison either. The timer is replaced while the rates
    // add up: two timed foods with hpAttack 1 cost 2 hp per second, for the second one's
    // toxicTime.
    if (gain != 0) {
        if (const Toxic* toxic = food->GetComponent<Toxic>()) {
            GameEvent::PushEvent("tips", "食物有毒！你中毒了！");
            poisoningTimer = toxic->toxicTime;
            poisoningTick = 0.f;
            if (toxic->toxicTime > 0.f) {
                // Successive poisonings add up and never wear off.
                poisoningReduceHp += toxic->hpAttack;
                poisoningReduceMaxHp += toxic->maxHpAttack;
            } else {
                poisoningReduceHp = toxic->hpAttack;
                poisoningReduceMaxHp = toxic->maxHpAttack;
            }
        }
    }
    // The gain stays unclamped until the limit is settled. Finishing a food at 9 of 10 hp with
    // gain 3 and addHpUpperLimit 1 gives 12, then a limit of 11 and 11 hp; clamping first would
    // leave 10.
    _hp += gain;
    if (food->foodState != FoodState::Finish) {
        _hp = std::min(_hp, maxHp);
        return;
    }
    maxHp += food->addHpUpperLimit;
    if (maxHp < _hp) _hp = maxHp;
    Grow();
    findFoods.reset();
    scene()->Destroy(food);
}

// The factor itself grows and multiplies the current scale, so steps compound: from bodySize 1 the
// scale is multiplied by 1.01, then by 1.02, 1.0302 in all. The limit is tested before the step,
// so the last one may end above it. The camera orbits take the same factor to keep pace with the
// creature.
void PlayerManager::Grow() {
    if (transform().localScale().x >= kMaxGrowScale) return;
    bodySize += 0.01f;
    transform().SetLocalScale(transform().localScale() * bodySize);
    if (freeLookRig)
        for (FreeLookOrbit& orbit : freeLookRig->orbits) orbit.radius *= bodySize;
}

void PlayerManager::Jump() {
    if (playerController) playerController->Jump();
}

void PlayerManager::Restry() {
    transform().SetRotation(IdentityQuat());
    if (PlayerController* pc = playerController.get()) pc->Restored();
}

void PlayerManager::ChangeFBX(int fbxIndex) {
    if (fbxIndex < 0 || fbxIndex >= static_cast<int>(FBX.size())) return;
    level = fbxIndex;
    for (const Ref<GameObject>& model : FBX)
        if (model) model->SetActive(false);
    if (FBX[fbxIndex]) FBX[fbxIndex]->SetActive(true);
    // The same index picks the model in FBX and the player's child, so both must be in the same
    // order, or the controller would animate a model that is not shown.
    Transform* child = transform().GetChild(static_cast<size_t>(fbxIndex));
    Animator* a = child ? child->gameObject().GetComponent<Animator>() : nullptr;
    if (playerController) playerController->animator = a ? a->RefTo(a) : Ref<Animator>();
}

void PlayerManager::OnContactStay(const ContactInfo& contact) {
    if (gameMode != GameMode::Mosquito) return;
    GameObject& other = contact.otherObject();
    if (other.CompareTag("Human")) {
        findHuman = other.ref();
        humanLostAt = -1.f;
        humanTouchedAt = Time::time();
    }
    // A normal pointing straight up gives no turn, and one out of a vertical wall gives a quarter
    // turn.
    hitRotate = FromToRotation(Vec3(0.f, 1.f, 0.f), contact.normal);
    hitPos = contact.point;
}

void PlayerManager::OnContactExit(const ContactInfo&) {
    if (gameMode != GameMode::Mosquito || !findHuman) return;
    // Pulled onto the spot, a clinging mosquito bounces off it for a step now and then; the feeding
    // step lets go only once the touch has been gone for a while.
    if (inSkin) {
        // Only the first loss is stamped, so further exits do not extend the grace period; a new
        // touch of a human sets it back to -1.
        if (humanLostAt < 0.f) humanLostAt = Time::time();
        return;
    }
    findHuman.reset();
}

}  // namespace ph
