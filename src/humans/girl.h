#pragma once
// The girl: patrols by day, sleeps from 20:00 to 06:00, chases a found player and strikes at it
// with her bare hands (which hurt nothing); only her sleep swat hurts. Her knock-out cry loops.

#include "core/i_human_state.h"
#include "humans/human_character.h"

namespace ph {

class Girl : public HumanCharacter, public IHumanState {
public:
    enum class State { Normal = 0, GoPlayer = 1, Dead = 2 };

    State state = State::Normal;
    Ref<GameObject> sleepHandWeapon;  // authored: the sleeping model's swatting hand

    static void Describe(TypeBuilder<Girl>& t);

    static bool SleepingHour(int hour) { return hour < 6 || hour >= 20; }

    void OnStart() override;
    void OnTick() override;
    void BeAttack(int attack) override;
    bool inDeadState() const override { return state == State::Dead; }

    void FindPlayer();
    void SleepFindPlayer();

private:
    float sleepAttackTimer = 0.f;
    bool goOutHouse = false;
};

}  // namespace ph
