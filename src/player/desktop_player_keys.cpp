/*
 * Polls the keys every tick and passes them on to the player's two singletons, doing nothing while
 * either is missing. The controller's gameMode picks the key set, so J or Space can mean different
 * things in the two modes. Held keys repeat their call every tick, while pressed ones act once.
 */
#include "player/desktop_player_keys.h"

#include "platform/input/input.h"
#include "player/player_controller.h"
#include "player/player_manager.h"

namespace ph {
namespace {

// The third key is optional: None is skipped, not polled.
bool Held(Key a, Key b, Key c = Key::None) {
    return Input::GetKey(a) || Input::GetKey(b) || (c != Key::None && Input::GetKey(c));
}
bool Pressed(Key a, Key b) { return Input::GetKeyDown(a) || Input::GetKeyDown(b); }

}  // namespace

void DesktopPlayerKeys::OnTick() {
    PlayerManager* pm = PlayerManager::instance;
    PlayerController* pc = PlayerController::instance;
    if (!pm || !pc) return;
    if (pc->gameMode == GameMode::Mosquito) {
        const bool up = Held(Key::Space, Key::PadA);
        const bool down = Held(Key::LeftShift, Key::C, Key::PadB);
        if (up) pc->FlyUp();
        if (down) pc->FlyDown();
        // Stop only on release, so a held HUD fly button is not cancelled by idle keys.
        if (!up && !down && flyHeld) pc->FlyStop();
        // Kept for the next tick, where it tells a release from keys that were idle all along.
        flyHeld = up || down;
        if (Pressed(Key::F, Key::PadY)) pm->AdsorbentSkin();
        if (Pressed(Key::J, Key::PadX)) pm->Smoking();
        return;
    }
    if (Pressed(Key::J, Key::PadX)) pm->Attack();
    eatHeld = Held(Key::E, Key::PadY);
    if (eatHeld) {
        pm->FindFoods();
        pm->EatFood();
    }
    if (Pressed(Key::Space, Key::PadA)) pm->Jump();
    if (Pressed(Key::R, Key::PadBack)) pm->Restry();
}

}  // namespace ph
