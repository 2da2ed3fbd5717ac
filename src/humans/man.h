#pragma once
// The man: patrols by day, sleeps from midnight to 08:00, and hunts a found player with a weapon
// chosen by how tough the player has grown. Knocking out the woman or the girl angers him (he needs
// no noticing time once he sees the player); both send him berserk (the player stays found for
// good).

#include "core/i_human_state.h"
#include "humans/human_character.h"

namespace ph {

class Bag;
struct WeaponHands;

class Man : public HumanCharacter, public IHumanState {
public:
    enum class State { Normal = 0, GoPlayer = 1, Dead = 2 };

    State state = State::Normal;

    // Authored.
    Ref<GameObject> handWeapon;       // the awake model's striking hand: a collider with a HumanWeapon
    Ref<GameObject> sleepHandWeapon;  // the sleeping model's swatting hand
    Ref<Transform> weaponTransform;   // grip point for weapons from the bag

    static void Describe(TypeBuilder<Man>& t);

    // The man sleeps while the hour is below this.
    static bool SleepingHour(int hour) { return hour < 8; }

    void OnStart() override;
    void OnTick() override;
    void BeAttack(int attack) override;
    bool inDeadState() const override { return state == State::Dead; }

    // The decision step, every frame while awake.
    void FindPlayer();
    // The sleep swat, every frame while asleep.
    void SleepFindPlayer();

    bool angry() const { return anger; }
    bool berserk() const { return goBallistic; }
    GameObject* weaponInHand() const { return weapon.get(); }
    int weaponIndex() const { return useWeaponIndex; }

private:
    WeaponHands Hands();
    void Anger();
    void EndPursuit();

    bool anger = false;
    bool goBallistic = false;
    Ref<GameObject> weapon;
    Ref<Bag> bag;
    int useWeaponIndex = -1;
    float sleepAttackTimer = 0.f;
    bool goOutHouse = false;
};

}  // namespace ph
