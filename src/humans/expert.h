#pragma once
// The expert, a visitor of mode 2 with the special blood: the game manager brings him in at midday
// every third day; he patrols one of three routes in turn, hunts the player with the weapon in his
// hand, and walks out of the house at 15:00. He never sleeps.

#include "core/i_human_state.h"
#include "humans/human_character.h"

namespace ph {

class Expert : public HumanCharacter, public IHumanState {
public:
    enum class State { Normal = 0, GoPlayer = 1, Dead = 2 };

    State state = State::Normal;
    Ref<GameObject> weapon;  // authored: always in hand

    static void Describe(TypeBuilder<Expert>& t);

    // He stays from 12:00 to 14:59.
    static bool Visiting(int hour) { return hour >= 12 && hour <= 14; }

    void OnStart() override;
    void OnEnable() override;
    void OnTick() override;
    void BeAttack(int attack) override;
    bool inDeadState() const override { return state == State::Dead; }

    void FindPlayer();
    // Walking out at the end of a visit; on arrival he takes the next route and is deactivated.
    void OutHouse();

    int routeIndex() const { return pathSelectIndex; }

private:
    bool inOutHouse = false;
    int pathSelectIndex = 0;
    bool goOutHouse = false;
};

}  // namespace ph
