#pragma once
// What the four human classes (Man, Woman, Girl, Expert) have in common as scene components: their
// own Human, the IHuman markers and the live hit points a bite lowers. Each class adds its state
// machine and decisions; this part binds the Human at creation and passes a bite on to it.
//
// Authored fields of every class: "human" (the Human's tunables), "eye", "bedPos", "sleepPos".

#include "humans/human.h"
#include "humans/i_human.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "player/i_human_sight.h"
#include "world/i_destructible_objects.h"

#include <vector>

namespace ph {

class GameManager;

class HumanCharacter : public Component, public IHuman, public IDestructibleObjects, public IHumanSight {
public:
    Human& human() override { return _human; }
    const Human& human() const { return _human; }
    Ref<GameObject> eye() const override { return _eye; }
    void SetEye(Ref<GameObject> value) override { _eye = std::move(value); }
    Ref<Transform> bedPos() const override { return _bedPos; }
    void SetBedPos(Ref<Transform> value) override { _bedPos = std::move(value); }
    Ref<Transform> sleepPos() const override { return _sleepPos; }
    void SetSleepPos(Ref<Transform> value) override { _sleepPos = std::move(value); }

    int hp() const override { return _hp; }
    void SetHp(int value) override { _hp = value; }
    // A bite: the player is found, hp falls, a hit reaction or the knock-out plays. A knocked-out
    // human takes no more bites.
    void BeAttack(int attack) override;

    void OnCreate() override;

    // Swatted off the skin in mode 2, the mosquito is lost to this human.
    void LosePlayer() override {
        _human.lookPlayer = false;
        _human.lastFindPlayer = true;
        _human.findPlayer = false;
    }
    // Felt the mosquito sucking (its heart raced twice): it looks for it and gives chase.
    void NoticePlayer() override {
        _human.lastFindPlayer = false;
        _human.findPlayer = true;
        _human.lookPlayer = true;
    }

protected:
    // One of the game manager's household routes.
    using HouseRoute = std::vector<Ref<Transform>> GameManager::*;
    // What the shared part of a frame of the day left for the class to do.
    enum class DayStep { Done, Asleep, Awake };

    // At start the human takes up its household route.
    void StartOnRoute(HouseRoute route);
    // A frame of the day: leaving the house while sent out (reissueExit as LeaveHouseStep), else
    // in its sleeping hours it goes to bed (Asleep), else it walks its route (Awake); the class then
    // runs its own sleeping or waking look for the player.
    // A knocked-out human does nothing of it.
    DayStep DailyStep(HouseRoute route, bool& goOutHouse, bool reissueExit, bool sleepingHour(int hour));
    // The day step, then the class's own asleep() or awake() as it left.
    template <class Asleep, class Awake>
    void DailyRound(HouseRoute route, bool& goOutHouse, bool reissueExit, bool sleepingHour(int hour),
                    Asleep asleep, Awake awake) {
        switch (DailyStep(route, goOutHouse, reissueExit, sleepingHour)) {
            case DayStep::Asleep:
                asleep();
                break;
            case DayStep::Awake:
                awake();
                break;
            case DayStep::Done:
                break;
        }
    }

    template <class C>
    static void DescribeHuman(TypeBuilder<C>& t) {
        t.Field("human", static_cast<Human C::*>(&HumanCharacter::_human))
            .Field("eye", static_cast<Ref<GameObject> C::*>(&HumanCharacter::_eye))
            .Field("bedPos", static_cast<Ref<Transform> C::*>(&HumanCharacter::_bedPos))
            .Field("sleepPos", static_cast<Ref<Transform> C::*>(&HumanCharacter::_sleepPos));
    }

private:
    Human _human;
    Ref<GameObject> _eye;
    Ref<Transform> _bedPos;
    Ref<Transform> _sleepPos;
    int _hp = 0;
};

}  // namespace ph
