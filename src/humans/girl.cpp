/*
 * Gives the girl her day by handing shared steps to DailyRound: a sleeping callback that swats
 * through SleepSwat and a second one that chases through PatrolChaseStep. Both callbacks write
 * state, and BeAttack moves it to Dead when her hit points run out.
 */
#include "humans/girl.h"

#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "humans/household.h"
#include "player/player_manager.h"

namespace ph {

void Girl::Describe(TypeBuilder<Girl>& t) {
    DescribeHuman(t);
    t.Field("sleepHandWeapon", &Girl::sleepHandWeapon);
}

void Girl::OnStart() { StartOnRoute(&GameManager::girlPath); }

void Girl::OnTick() {
    DailyRound(
        &GameManager::girlPath, goOutHouse, false, SleepingHour,
        [this] {
            state = State::Normal;
            SleepFindPlayer();
        },
        [this] { FindPlayer(); });
}

void Girl::FindPlayer() {
    const GameManager* game = GameManager::instance;
    int s = static_cast<int>(state);
    // The shared step works on a plain int, so the enum passes through s and back. Without a game
    // manager the patrol is empty and no route is installed.
    PatrolChaseStep(human(), gameObject(), s, game ? game->girlPath : GameManager::Route{}, nullptr);
    state = static_cast<State>(s);
}

void Girl::SleepFindPlayer() { SleepSwat(human(), sleepHandWeapon.get(), sleepAttackTimer); }

void Girl::BeAttack(int attack) {
    // Bites after the knock-out stop here, so the tip and diary line are not repeated.
    if (state == State::Dead) return;
    Human& h = human();
    h.BeAttack(attack);
    if (hp() > 0) return;
    GameEvent::PushEvent("tips", "击倒一名人类");
    state = State::Dead;
    HumanDiary::Note(gameObject(), "is knocked out");
    // Her cry repeats from now on.
    if (AudioSource* source = h.audioSource.get()) {
        // A footstep still sounding would otherwise take the loop and the cry would never start.
        source->Stop();
        source->loop = true;
        if (AudioManager* audio = AudioManager::instance) audio->PlayMusic(source, "GirlDead");
    }
}

}  // namespace ph
