#pragma once
// The woman: patrols by day and sleeps from 22:00 to 07:00. A found player makes her cry out and
// either freeze in fear (in the child's room) or flee to the bedroom, walk about in it and hide in
// the bed; a bite in bed or in fear sends her running from the player for a while. Once the girl
// is knocked out she is angry for good and hunts the player with weapons as the man does.

#include "core/i_human_state.h"
#include "humans/human_character.h"

namespace ph {

class Bag;
struct WeaponHands;

class Woman : public HumanCharacter, public IHumanState {
public:
    enum class State {
        Normal = 0,
        InFear = 1,
        OutFear = 2,
        GoBedroom = 3,
        InBedroom = 4,
        GoBed = 5,
        InBed = 6,
        GoPlayer = 7,
        OutPlayer = 8,
        Dead = 9
    };
    // Crouching in fear lowers her this far on the mesh (metres).
    static constexpr float kFearOffset = -0.05f;
    // The slow recovery from fear plays at this speed.
    static constexpr float kFearRecoverySpeed = 0.3f;
    // She is near a named area when the mesh has a point of it this close (metres).
    static constexpr float kNearArea = 0.8f;

    State state = State::Normal;
    bool anger = false;

    // Authored.
    Ref<GameObject> handWeapon;
    Ref<GameObject> sleepHandWeapon;
    Ref<Transform> weaponTransform;

    static void Describe(TypeBuilder<Woman>& t);

    static bool SleepingHour(int hour) { return hour < 7 || hour > 21; }

    void OnStart() override;
    void OnTick() override;
    void BeAttack(int attack) override;
    bool inDeadState() const override { return state == State::Dead; }

    void FindPlayer();
    // Her fear, hiding and running-away step, while she pursues.
    void FillingPlayer();
    void SleepFindPlayer();

    GameObject* weaponInHand() const { return weapon.get(); }
    bool Near(const char* area) const;

private:
    WeaponHands Hands();
    void AngryStep();
    void GoTo(const Ref<Transform>& waypoint);
    void SetState(State s);

    float fearTime = 3.f;  // seconds between fear checks
    float staFearTime = 0.f;
    float outTime = 30.f;  // seconds she runs from the player after a bite in bed or in fear
    float staOutTime = 0.f;
    bool beforeActive = false;
    Ref<GameObject> weapon;
    Ref<Bag> bag;
    int useWeaponIndex = -1;
    float sleepAttackTimer = 0.f;
    bool goOutHouse = false;
};

}  // namespace ph
