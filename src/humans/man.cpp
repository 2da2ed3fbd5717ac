/*
 * Turns what the man sees and feels into patrol, chase, strike or swat. OnTick hands the frame to
 * DailyRound, which calls SleepFindPlayer in his sleeping hours and FindPlayer while he is awake.
 * FindPlayer settles anger first, then whether the player counts as found, then the weapon, and
 * only then chases or calls EndPursuit to return to the route. The findPlayer and lookPlayer flags
 * in his Human are also written by the shared sleep and notice code, so the order of changes
 * within a frame matters.
 */
#include "humans/man.h"

#include "core/game_event.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "humans/bag.h"
#include "humans/girl.h"
#include "humans/household.h"
#include "humans/woman.h"
#include "platform/scene/random.h"
#include "player/player_manager.h"

namespace ph {

namespace {

template <class C>
const C* ClassOn(const Ref<GameObject>& o) {
    return o ? o->GetComponent<C>() : nullptr;
}

}  // namespace

void Man::Describe(TypeBuilder<Man>& t) {
    DescribeHuman(t);
    t.Field("handWeapon", &Man::handWeapon)
        .Field("sleepHandWeapon", &Man::sleepHandWeapon)
        .Field("weaponTransform", &Man::weaponTransform);
}

WeaponHands Man::Hands() {
    return WeaponHands{
        weapon, useWeaponIndex, handWeapon.get(), sleepHandWeapon.get(), weaponTransform.get(), bag.get()};
}

void Man::OnStart() {
    StartOnRoute(&GameManager::manPath);
    if (Bag* b = GetComponent<Bag>()) bag = b->RefTo(b);
}

void Man::OnTick() {
    DailyRound(
        &GameManager::manPath, goOutHouse, true, SleepingHour,
        [this] {
            // A chase cut off by bedtime ends here. Dead is not overwritten, because DailyStep
            // gives Done once hp is gone.
            state = State::Normal;
            SleepFindPlayer();
        },
        [this] { FindPlayer(); });
}

void Man::Anger() {
    if (goBallistic) {
        // Renewed every waking frame, before FindPlayer tests beFind.
        human().findPlayer = true;
        if (PlayerManager* vitals = HumanTargetPlayerManager()) vitals->Found();
        return;
    }
    const GameManager* game = GameManager::instance;
    const Woman* woman = game ? ClassOn<Woman>(game->woman) : nullptr;
    const Girl* girl = game ? ClassOn<Girl>(game->girl) : nullptr;
    const bool womanOut = woman && woman->state == Woman::State::Dead;
    const bool girlOut = girl && girl->state == Girl::State::Dead;
    // Tested before the single loss, so both being out goes straight to berserk even if he was
    // never angry.
    if (womanOut && girlOut) {
        GameEvent::PushEvent("tips", "你令人类变得狂暴起来！");
        goBallistic = true;
        HumanDiary::Note(gameObject(), "goes berserk");
    } else if ((womanOut || girlOut) && !anger) {
        GameEvent::PushEvent("tips", "你激怒了人类！");
        anger = true;
        HumanDiary::Note(gameObject(), "is angry");
    }
}

void Man::FindPlayer() {
    Human& h = human();
    Anger();
    if (GameModeState::gameMode == GameMode::Cockroach) h.FindPlayer();
    PlayerManager* vitals = HumanTargetPlayerManager();
    if (vitals && !vitals->beFind) h.findPlayer = false;
    WeaponStep(h, Hands());

    GameObject* player = HumanTargetPlayer();
    if (h.findPlayer) {
        if (h.lookPlayer) {
            if (LookAtIK* look = h.lookAtSolver.get(); look && player) {
                look->target = Ref<Transform>(&player->transform(), player->lifeToken());
                look->SetEnabled(true);
            }
            if (vitals) vitals->pursued = true;
            if (state == State::GoPlayer) {
                StrikeWithSlot(h, weapon.get());
                return;
            }
        } else if (state == State::GoPlayer) {
            return;  // on to where he last aimed
        }
        // Reached once per chase: from Normal, a found player is chased even when it is not in
        // view.
        state = State::GoPlayer;
        h.GoPlayer();
        HumanDiary::Note(gameObject(), "chases the player");
        return;
    }
    // Anger makes sight enough to count as found. The chase branch is already behind, so GoPlayer
    // starts on a later frame.
    if (anger && h.lookPlayer) {
        h.findPlayer = true;
        if (vitals) vitals->Found();
    }
    if (h.findPlayer != h.lastFindPlayer) EndPursuit();
}

void Man::EndPursuit() {
    Human& h = human();
    // In this mode FindPlayer does not call Human::FindPlayer, so the flag is cleared here; left
    // set, the pursuit would be ended again every frame and a new waypoint drawn each time.
    if (GameModeState::gameMode == GameMode::Mosquito) h.lastFindPlayer = false;
    const GameManager* game = GameManager::instance;
    // With five waypoints the draw below is Range(0, 4), which gives 0 to 3.
    if (game && !game->manPath.empty()) {
        h.SetMeshAIPath(game->manPath);
        // Never back to the last waypoint first.
        if (NavMeshAI* follower = h.meshAI.get())
            follower->ExecutionPath(Random::Range(0, static_cast<int>(game->manPath.size()) - 1));
    }
    if (state == State::GoPlayer) HumanDiary::Note(gameObject(), "gives up the chase");
    state = State::Normal;
    if (LookAtIK* look = h.lookAtSolver.get()) look->SetEnabled(false);
    if (Animator* a = h.animator.get(); a && a->layerCount() > Human::kStrikeLayer)
        a->SetLayerWeight(Human::kStrikeLayer, 0.f);
    if (PlayerManager* vitals = HumanTargetPlayerManager()) vitals->pursued = false;
}

void Man::SleepFindPlayer() {
    // The sleeping hand takes the slot; what was there stays in the awake hand, hidden with it.
    weapon = sleepHandWeapon;
    SleepSwat(human(), sleepHandWeapon.get(), sleepAttackTimer);
}

void Man::BeAttack(int attack) {
    // Keeps the tip and the diary line from repeating for bites after the knock-out.
    if (state == State::Dead) return;
    human().BeAttack(attack);
    if (hp() > 0) return;
    GameEvent::PushEvent("tips", "你击倒了人类");
    state = State::Dead;
    HumanDiary::Note(gameObject(), "is knocked out");
}

}  // namespace ph
