/*
 * Translates a blood type into a human of the game manager and switches that human's awareness of
 * the player on or off, through a function pointer that the player's side calls.
 */
#include "humans/blood_donors.h"

#include "core/game_manager.h"
#include "humans/human.h"
#include "humans/i_human.h"
#include "player/player_manager.h"

namespace ph {
namespace {

GameObject* HumanOf(BloodType type) {
    GameManager* gm = GameManager::instance;
    if (!gm) return nullptr;
    switch (type) {
        case BloodType::Girl:
            return gm->girl.get();
        case BloodType::Woman:
            return gm->woman.get();
        case BloodType::Man:
            return gm->man.get();
        case BloodType::Expert:
            return gm->expert.get();
    }
    return nullptr;
}

void NoticeHuman(BloodType type, bool noticed) {
    GameObject* object = HumanOf(type);
    IHuman* character = object ? object->GetComponent<IHuman>() : nullptr;
    // A human that is absent or has no IHuman component is passed over silently.
    if (!character) return;
    Human& human = character->human();
    // A racing heart gives the mosquito away at once; a hurt one has fled out of sight.
    human.lastFindPlayer = !noticed;
    // Set opposite to lastFindPlayer, so the pair records a change: false then true when noticed,
    // true then false when it ends.
    human.findPlayer = noticed;
    human.lookPlayer = noticed;
}

}  // namespace

void InstallBloodDonors() { PlayerManager::noticeHuman = &NoticeHuman; }

}  // namespace ph
