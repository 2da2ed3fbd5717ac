#pragma once
// What the human classes share beyond Human itself: the sleep swat, leaving the house for good in
// mode 2, the weapon slot of the man and the woman, and the diary of each human's day that the
// headless report prints.

#include "humans/human.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

#include <string>
#include <vector>

namespace ph {

class Bag;

// Seconds a found player is swatted at by a sleeper before it gets away.
constexpr float kSleepSwatTime = 5.f;
// Evolution level from which the mosquito drives a human out, and how near it must come (metres).
constexpr int kDriveOutLevel = 3;
constexpr float kDriveOutDistance = 3.f;

// The sleep swat, every frame of the sleeping hours: while the player counts as found the hand
// hurts on contact and the swat layer is up; after kSleepSwatTime the player escapes.
void SleepSwat(Human& h, GameObject* hand, float& sleepAttackTimer);

// Mode 2: leaving the house once the evolved mosquito comes near. True when it took the frame (the
// human is leaving or has just started to). The man gives the exit from the frame after the
// condition and again every frame; the others give it once, at once.
bool LeaveHouseStep(Human& h, bool& goOutHouse, bool reissueExit);

// The weapon slot of the man and the woman: what they strike with now, and what they can take.
struct WeaponHands {
    Ref<GameObject>& weapon;  // the slot
    int& useWeaponIndex;      // -1 the bare hand, 0..2 an entry of the bag; kept between pursuits
    GameObject* handWeapon;
    GameObject* sleepHandWeapon;
    Transform* weaponTransform;  // grip point
    Bag* bag;
};
// Arms when a pursuit begins with an empty slot, puts away when it ends or when nothing is chased
// and the slot still holds something (the sleeping hand after waking).
void WeaponStep(const Human& h, const WeaponHands& hands);
void ArmWeapon(const WeaponHands& hands);
void PutAwayWeapon(const WeaponHands& hands);
// The strike: the weapon in the slot hurts while AttackPlayer says the human strikes.
void StrikeWithSlot(Human& h, GameObject* weapon);
void SetWeaponUse(GameObject* weapon, bool use);

// The decision step of the girl and the expert (their states share the numbers Normal 0, GoPlayer 1):
// chase a found player, strike within reach (the weapon, if any, hurts while the strike lasts), and
// take up the patrol again from a random waypoint (never the last) when the pursuit ends.
void PatrolChaseStep(Human& h, GameObject& self, int& state, const std::vector<Ref<Transform>>& patrol,
                     GameObject* weapon);

// Lines like "day 1 08:00 (t 120.0 s) Man: gets up", oldest first (the latest few thousand), for run
// reports.
namespace HumanDiary {
void Note(const GameObject& human, const std::string& what);
const std::vector<std::string>& Lines();
void Clear();
}  // namespace HumanDiary
// The diary as report lines ("  humans' day:" and one indented line each), empty without entries.
std::string HumanDiaryReport();

}  // namespace ph
