/*
 * Holds the frame steps that human classes run on top of their Human: swatting from bed, leaving
 * the house, filling and emptying the weapon slot, and deciding between chase and patrol. They
 * share the findPlayer and lastFindPlayer flags of Human, where a difference between the two marks
 * the start or end of a pursuit. Notable events go to a single diary list, which HumanDiaryReport
 * turns into text.
 */
#include "humans/household.h"

#include "camera/look_target.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "humans/bag.h"
#include "humans/i_human_weapon.h"
#include "humans/insecticide.h"
#include "platform/physics/collider.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"
#include "player/player_manager.h"

#include <algorithm>
#include <cstdio>

namespace ph {

namespace {

constexpr int kInsecticideIndex = 1;
// On reaching this count Note drops the oldest quarter, 1024 lines, in one go and keeps 3072, so
// the costly erase at the front is not paid on each new line.
constexpr size_t kDiaryLines = 4096;

void SetStrikeLayer(const Human& h, float weight) {
    // The current animator may be the sleeping model's, so the layer count is checked before the
    // weight is set.
    if (Animator* a = h.animator.get(); a && a->layerCount() > Human::kStrikeLayer)
        a->SetLayerWeight(Human::kStrikeLayer, weight);
}

void SetHandTrigger(GameObject* hand, bool trigger) {
    if (!hand) return;
    if (Collider* c = hand->GetComponent<Collider>()) c->SetTrigger(trigger);
}

// Mode 1 by the cockroach's toughness, mode 2 by the mosquito's evolution; anything else keeps the
// last choice, so a weapon once met stays in play.
int ChooseWeaponIndex(int current) {
    const PlayerManager* vitals = HumanTargetPlayerManager();
    if (!vitals) return current;
    if (GameModeState::gameMode == GameMode::Cockroach) {
        // Tested from the highest threshold down: a maxHp of 3500 fails 5000, passes 3000 and
        // gives 1, while 800 passes none and keeps the current index.
        if (vitals->maxHp >= 5000) return 2;
        if (vitals->maxHp >= 3000) return 1;
        if (vitals->maxHp >= 1000) return 0;
        return current;
    }
    switch (vitals->level) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
        case 4:
            return 2;
        default:
            return current;
    }
}

bool FromBag(const WeaponHands& hands, const GameObject* item) {
    if (!hands.bag || !item) return false;
    // Compares object identity, which is how PutAwayWeapon tells a bag item from one of the
    // human's own hands.
    return std::any_of(hands.bag->obj.begin(), hands.bag->obj.end(),
                       [item](const Ref<GameObject>& o) { return o.get() == item; });
}

std::vector<std::string>& DiaryLines() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

void SetWeaponUse(GameObject* weapon, bool use) {
    if (!weapon) return;
    if (IHumanWeapon* w = weapon->GetComponent<IHumanWeapon>()) w->SetUse(use);
}

void SleepSwat(Human& h, GameObject* hand, float& sleepAttackTimer) {
    PlayerManager* vitals = HumanTargetPlayerManager();
    if (vitals && vitals->beFind) {
        // The timer is tested before this frame's time is added. With frames of 0.5 s the eleventh
        // reads 5.0 and does nothing yet; the twelfth reads 5.5 and calls Fill.
        if (sleepAttackTimer > kSleepSwatTime) vitals->Fill();  // the player gets away
        sleepAttackTimer += Time::deltaTime();
        SetHandTrigger(hand, true);
        SetWeaponUse(hand, true);
        SetStrikeLayer(h, 1.f);
        return;
    }
    // Runs on each frame without a found player, so the next swat starts again with its full time.
    sleepAttackTimer = 0.f;
    SetHandTrigger(hand, false);
    SetWeaponUse(hand, false);
    h.findPlayer = h.lastFindPlayer = h.lookPlayer = false;
    SetStrikeLayer(h, 0.f);
}

bool LeaveHouseStep(Human& h, bool& goOutHouse, bool reissueExit) {
    if (GameModeState::gameMode != GameMode::Mosquito) return false;
    const GameManager* game = GameManager::instance;
    const Ref<Transform> exit = game ? game->goOutHousePath : Ref<Transform>();
    const auto sendOut = [&] {
        if (!exit) return;
        const std::vector<Ref<Transform>> route{exit};
        h.GoUp(route);
        h.SetMeshAIPath(route);
        if (NavMeshAI* follower = h.meshAI.get()) follower->ExecutionPath(0);
    };
    // Once goOutHouse is set this branch takes the frame before the level and distance tests, so a
    // player moving away again does not call the exit off.
    if (goOutHouse) {
        if (reissueExit) sendOut();
        h.findPlayer = true;  // runs out
        h.Move();
        const NavMeshAgent* agent = h.meshAgent.get();
        // Without an agent there is no walk to wait for, and the human is deactivated straight
        // away.
        if (h.human && (!agent || AgentAtRest(*agent))) {
            HumanDiary::Note(*h.human, "has left the house");
            h.human->SetActive(false);
        }
        return true;
    }
    const PlayerManager* vitals = HumanTargetPlayerManager();
    const GameObject* player = HumanTargetPlayer();
    if (!vitals || !player || !h.transform || vitals->level < kDriveOutLevel) return false;
    // A full three-dimensional distance, so height counts: a mosquito 2 m aside and 2.5 m above is
    // about 3.2 m away and does not drive the human out.
    if (glm::distance(player->transform().position(), h.transform->position()) > kDriveOutDistance)
        return false;
    if (!reissueExit) sendOut();
    goOutHouse = true;
    if (h.human) HumanDiary::Note(*h.human, "is driven out of the house");
    return true;
}

void WeaponStep(const Human& h, const WeaponHands& hands) {
    const bool slotEmpty = !hands.weapon;
    // Reacts to the frame in which findPlayer rises, so the weapon choice is not made again while
    // the pursuit goes on.
    if (h.findPlayer && !h.lastFindPlayer) {
        if (slotEmpty) ArmWeapon(hands);
        return;
    }
    if (!h.findPlayer && !slotEmpty) PutAwayWeapon(hands);
}

void ArmWeapon(const WeaponHands& hands) {
    hands.useWeaponIndex = ChooseWeaponIndex(hands.useWeaponIndex);
    if (hands.useWeaponIndex < 0) {
        // The bare hand is part of the body: the slot just points at it, and its collider becomes
        // a trigger until PutAwayWeapon turns that off.
        SetHandTrigger(hands.handWeapon, true);
        hands.weapon = hands.handWeapon ? hands.handWeapon->ref() : Ref<GameObject>();
        return;
    }
    GameObject* item = hands.bag ? hands.bag->GetItem(hands.useWeaponIndex) : nullptr;
    // If the bag yields nothing the slot stays empty, and StrikeWithSlot then does nothing.
    hands.weapon = item ? item->ref() : Ref<GameObject>();
    if (!item) return;
    if (hands.weaponTransform) {
        item->transform().SetParent(hands.weaponTransform, true);
        item->transform().SetPosition(hands.weaponTransform->position());
    }
    // The other items are ready once gripped; this one also needs its spout aimed at the player.
    if (hands.useWeaponIndex != kInsecticideIndex) return;
    const Insecticide* can = item->GetComponent<Insecticide>();
    GameObject* player = HumanTargetPlayer();
    if (!can || !can->spoutPos || !player) return;
    if (LookTarget* aim = can->spoutPos->gameObject().GetComponent<LookTarget>())
        aim->target = Ref<Transform>(&player->transform(), player->lifeToken());
}

void PutAwayWeapon(const WeaponHands& hands) {
    GameObject* item = hands.weapon.get();
    // A bag item goes back into the bag, while a hand stays where it is and merely loses its
    // trigger. The slot is cleared last, after the weapon's use has been switched off.
    if (FromBag(hands, item)) {
        hands.bag->SetItem(item);
    } else if (item && (item == hands.handWeapon || item == hands.sleepHandWeapon)) {
        SetHandTrigger(item, false);
    }
    SetWeaponUse(item, false);
    hands.weapon.reset();
}

void StrikeWithSlot(Human& h, GameObject* weapon) {
    if (!weapon) return;  // an empty slot does not even close in
    // AttackPlayer also does the approach and the turning, so it has to be called on frames
    // without a strike too.
    SetWeaponUse(weapon, h.AttackPlayer());
}

void PatrolChaseStep(Human& h, GameObject& self, int& state, const std::vector<Ref<Transform>>& patrol,
                     GameObject* weapon) {
    constexpr int kNormal = 0;
    constexpr int kGoPlayer = 1;
    if (GameModeState::gameMode == GameMode::Cockroach) h.FindPlayer();
    PlayerManager* vitals = HumanTargetPlayerManager();
    // The player's own beFind flag ends a pursuit; losing sight of the player does not.
    if (vitals && !vitals->beFind) h.findPlayer = false;
    if (h.findPlayer) {
        if (h.lookPlayer) {
            if (LookAtIK* look = h.lookAtSolver.get()) {
                if (GameObject* player = HumanTargetPlayer())
                    look->target = Ref<Transform>(&player->transform(), player->lifeToken());
                look->SetEnabled(true);
            }
            if (vitals) vitals->pursued = true;
            // Already chasing with the player in view, so this frame closes in or strikes. The
            // first frame of a pursuit falls through to GoPlayer below.
            if (state == kGoPlayer) {
                const bool striking = h.AttackPlayer();
                SetWeaponUse(weapon, striking);
                return;
            }
        } else if (state == kGoPlayer) {
            return;
        }
        state = kGoPlayer;
        h.GoPlayer();
        HumanDiary::Note(self, "chases the player");
        return;
    }
    // Equal flags mean the pursuit ended on an earlier frame or there was none. Without this test
    // the patrol would restart at a random waypoint on each idle frame.
    if (h.findPlayer == h.lastFindPlayer) return;
    if (GameModeState::gameMode == GameMode::Mosquito) h.lastFindPlayer = false;
    // An empty route has no waypoint to draw. With four waypoints the bounds are 0 and 3, the
    // upper one excluded, so the start is 0, 1 or 2.
    if (!patrol.empty()) {
        h.SetMeshAIPath(patrol);
        if (NavMeshAI* follower = h.meshAI.get())
            follower->ExecutionPath(Random::Range(0, static_cast<int>(patrol.size()) - 1));
    }
    if (state == kGoPlayer) HumanDiary::Note(self, "gives up the chase");
    state = kNormal;
    if (LookAtIK* look = h.lookAtSolver.get()) look->SetEnabled(false);
    SetStrikeLayer(h, 0.f);
    if (vitals) vitals->pursued = false;
    SetWeaponUse(weapon, false);
}

namespace HumanDiary {

void Note(const GameObject& human, const std::string& what) {
    const GameManager* game = GameManager::instance;
    char stamp[64];
    if (game)
        std::snprintf(stamp, sizeof stamp, "day %d %02d:%02d (t %.1f s)", game->day, game->hour,
                      static_cast<int>(game->minute), Time::time());
    else
        std::snprintf(stamp, sizeof stamp, "t %.1f s", Time::time());
    std::vector<std::string>& lines = DiaryLines();
    // A long game keeps only its latest days.
    if (lines.size() >= kDiaryLines) lines.erase(lines.begin(), lines.begin() + kDiaryLines / 4);
    lines.push_back(std::string(stamp) + " " + human.name() + ": " + what);
}

// Refers to the live list, so a later Note or Clear changes what the caller holds.
const std::vector<std::string>& Lines() { return DiaryLines(); }

void Clear() { DiaryLines().clear(); }

}  // namespace HumanDiary

std::string HumanDiaryReport() {
    if (DiaryLines().empty()) return {};
    std::string out = "  humans' day:\n";
    for (const std::string& line : DiaryLines()) out += "    " + line + "\n";
    return out;
}

}  // namespace ph
