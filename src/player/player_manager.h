#pragma once
// The player creature's vitals and its dealings with the world: health, the bite and its cooldown,
// poison, how much the humans have noticed it, eating and growth, the model of each evolution level,
// being hurt and dying. Sits on the player's root object beside PlayerController, which moves and
// animates the creature. One per game scene, reached through PlayerManager::instance.
//
// Mode 2 also keeps the blood-feeding state here (the fields marked "feeding"); the contact hooks
// record what the mosquito touches for landing on it.

#include "core/game_mode_state.h"
#include "platform/anim/animator.h"
#include "platform/render/free_look_rig.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "player/blood_type.h"
#include "world/contact_target_by_target.h"
#include "world/i_destructible_objects.h"

#include <array>
#include <string>
#include <vector>

namespace ph {

class HumanSkin;
class PlayerController;

class PlayerManager : public Component, public IDestructibleObjects {
public:
    static inline PlayerManager* instance = nullptr;

    // Authored.
    Ref<FreeLookRig> freeLookRig;  // the third-person rig following the player
    Ref<GameObject> body;          // origin and axes of the climbing rays
    Ref<GameObject> head;          // carries the contact targeting (mode 1)
    int maxHp = 10;
    int attack = 1;                  // damage of one bite
    float attackTime = 1.f;          // seconds between bites
    float bodySize = 1.f;            // growth factor
    float fleeTime = 3.f;            // seconds before the noticed value starts to fall (mode 1)
    Ref<GameObject> toxicEffectPre;  // shown while poisoned

    Ref<ContactTargetByTarget> contactTargetInstance;  // the head's contact targeting (mode 1)
    Ref<GameObject> findFoods;                         // the food model being eaten, or empty
    float beFindValue = 0.f;                           // 0..1: how much the player has been noticed
    bool beFind = false;
    bool flee = true;      // the decay countdown is armed
    bool pursued = false;  // a human chases the player

    // Feeding (mode 2).
    float smokingTime = 180.f;              // seconds of sucking per blood unit
    std::array<float, 4> staSmokingTime{};  // sucking progress per blood type
    Ref<GameObject> findHuman;              // the human being touched
    int smokingWomanCount = 0, smokingManCount = 0, smokingGirlCount = 0, smokingExpertCount = 0;
    bool inSkin = false;
    bool inSmoking = false;
    BloodType lastBloodType = BloodType::Woman;
    Quat hitRotate = IdentityQuat();  // turns world up onto the last contact's normal
    Vec3 hitPos{0.f};                 // the last contact point
    int heartRate = 0;

    int level = 0;  // evolution level = index of the active model

    // The human of each blood type (index = BloodType), given by the game manager at its start.
    std::array<Ref<GameObject>, 4> bloodHumans;

    static void Describe(TypeBuilder<PlayerManager>& t);

    int hp() const override { return _hp; }
    void SetHp(int value) override { _hp = value; }

    // The bite (mode 1): only while standing still and once per attackTime.
    void Attack();
    // Takes damage; ignored once dead.
    void BeAttack(int attack) override;
    void BeenFind(float change);
    void Found();
    void Fill();
    // Called each frame, in this order, while the eat button is held (mode 1).
    void FindFoods();
    void EatFood();
    void Jump();
    // Upright, facing the world's forward.
    void Restry();
    // Shows the model of evolution level fbxIndex and animates it; out-of-range levels are ignored.
    void ChangeFBX(int fbxIndex);

    // Feeding (mode 2). Attach to / let go of the touched human, bound to the HUD's attach button.
    void AdsorbentSkin();
    // Start / stop sucking, bound to the HUD's suck button.
    void Smoking();
    // The feeding step, once per frame in mode 2.
    void InSmoking();
    float changeHeartInterval() const { return changeHeartTime; }

    bool isDead() const { return die; }

    void OnCreate() override;
    void OnStart() override;
    void OnTick() override;
    void OnDestroy() override;
    void OnContactStay(const ContactInfo& contact) override;
    void OnContactExit(const ContactInfo& contact) override;

private:
    void TickPoison(float dt);
    void TickNoticed(float dt);
    void Grow();
    void Detach();
    void FollowSkin();
    void RaiseHeartRate(BloodType bloodType, float dt);
    void CompleteUnit(HumanSkin& skin);

    GameMode gameMode = GameMode::Mosquito;
    int _hp = 10;
    float staAttackTime = 0.f;  // game time of the last bite
    Ref<PlayerController> playerController;
    bool eat = false;  // an eating step ran this frame
    bool lastBeFind = false;
    float fleeTimer = 0.f;
    Ref<Animator> attackEffectAnima;   // authored: plays the bite effect
    std::vector<Ref<GameObject>> FBX;  // authored: one model per level, child i of the player
    int poisoningReduceHp = 0;
    int poisoningReduceMaxHp = 0;
    float poisoningTimer = 0.f;
    float poisoningTick = 0.f;
    TemplateRef smokingBumpsPre;  // authored, feeding: the bump
    float changeHeartTime = 0.f;
    float changeHeartTimer = 0.f;
    float humanLostAt = -1.f;  // game time the clinging mosquito's contact with the human ended, or -1
    // Where the mosquito clings, in the frame of the skin it attached to, so the spot moves with the
    // human: the point and the turn of world up onto the skin's normal.
    Ref<GameObject> clingSkin;
    Vec3 clingPoint{0.f};
    Quat clingRotate = IdentityQuat();
    Vec3 clingLast{0.f};         // the spot's world position at the last frame
    float humanTouchedAt = 0.f;  // game time of the latest contact with a human
    bool die = false;
    int addHp = 1;
    float addHpTime = 1.f;
    float addHpTimer = 0.f;
};

}  // namespace ph
