/*
 * Runs the part of a frame that the human classes share: each gate in DailyStep ends the frame
 * early, and a human that passes them all comes out Asleep or Awake for its class to act on.
 */
#include "humans/human_character.h"

#include "core/game_manager.h"
#include "humans/household.h"

namespace ph {

void HumanCharacter::OnCreate() { _human.Init(gameObject()); }

void HumanCharacter::BeAttack(int attack) {
    if (_hp <= 0) return;
    _human.BeAttack(attack);
}

void HumanCharacter::StartOnRoute(HouseRoute route) {
    if (GameManager::instance) _human.SetMeshAIPath(GameManager::instance->*route);
}

HumanCharacter::DayStep HumanCharacter::DailyStep(HouseRoute route, bool& goOutHouse, bool reissueExit,
                                                  bool sleepingHour(int hour)) {
    if (_hp <= 0) return DayStep::Done;
    if (LeaveHouseStep(_human, goOutHouse, reissueExit)) return DayStep::Done;
    const GameManager* game = GameManager::instance;
    if (!game) return DayStep::Done;
    if (sleepingHour(game->hour)) {
        _human.Sleep();
        return DayStep::Asleep;
    }
    // GoUp returns at once unless the human sleeps or is heading to bed, so the route is not
    // restarted every frame.
    _human.GoUp(game->*route);
    _human.Move();
    return DayStep::Awake;
}

}  // namespace ph
