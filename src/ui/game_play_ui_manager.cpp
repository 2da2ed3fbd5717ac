#include "ui/game_play_ui_manager.h"

#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "platform/input/input.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "ui/async_load_scene.h"

namespace ph {
namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }

}  // namespace

void GamePlayUIManager::Describe(TypeBuilder<GamePlayUIManager>& t) {
    t.Field("gamePlayUI", &GamePlayUIManager::gamePlayUI)
        .Field("gamePauseUI", &GamePlayUIManager::gamePauseUI)
        .Field("gameWinUI", &GamePlayUIManager::gameWinUI)
        .Field("gameLoseUI", &GamePlayUIManager::gameLoseUI)
        .Field("loadSceneUI", &GamePlayUIManager::loadSceneUI)
        .Field("upLevelUI", &GamePlayUIManager::upLevelUI);
}

void GamePlayUIManager::OnCreate() {
    instance = this;
    Install(this);
    // The win check on the game manager's fixed step ends the game here.
    GameManager::gameWin = [] {
        if (instance) instance->GameWin();
    };
    AudioSource* source = GetComponent<AudioSource>();
    audioSource = source ? source->RefTo(source) : Ref<AudioSource>();
}

void GamePlayUIManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
        GameManager::gameWin = nullptr;
    }
    Uninstall(this);
}

UIAnimator* GamePlayUIManager::PauseAnimator() const {
    return gamePauseUI ? gamePauseUI->GetComponent<UIAnimator>() : nullptr;
}

UIAnimator* GamePlayUIManager::UpLevelAnimator() const {
    return upLevelUI ? upLevelUI->GetComponent<UIAnimator>() : nullptr;
}

bool GamePlayUIManager::paused() const { return Shown(gamePauseUI); }

bool GamePlayUIManager::upLevelOpen() const {
    const UIAnimator* panel = UpLevelAnimator();
    return panel && panel->speed > 0.f;
}

void GamePlayUIManager::OnTick() {
    // The evolution panel runs on game time: a game sent to the background closes it and pauses, and
    // Escape (or a pad's Start) backs out of it to the HUD.
    if (upLevelOpen() && !paused()) {
        if (Input::focusLost()) {
            UpLevel();
            GamePause();
        } else if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::PadStart)) {
            UpLevel();
        }
        return;
    }
    // Only where play goes on: not over the win or lose screen or the loader.
    const bool playing = Shown(gamePlayUI) || paused();
    if (!playing) return;
    if (Input::focusLost() && !paused())
        GamePause();
    else if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::PadStart))
        paused() ? GamePlay() : GamePause();
}

void GamePlayUIManager::OnLateTick() {
    // The evolution panel's shortcut (mode 2), also to close it: the HUD is hidden while it is open.
    if (GameModeState::gameMode != GameMode::Mosquito || paused()) return;
    if (Input::GetKeyDown(Key::U) || Input::GetKeyDown(Key::PadRightShoulder)) UpLevel();
}

void GamePlayUIManager::GameWin() {
    SetShown(gamePlayUI, false);
    SetShown(gameWinUI, true);
    if (AudioManager::instance) AudioManager::instance->PlayMusic(audioSource.get(), "GameWin");
}

void GamePlayUIManager::GameLose() {
    SetShown(gamePlayUI, false);
    SetShown(gameLoseUI, true);
    if (AudioManager::instance) AudioManager::instance->PlayMusic(audioSource.get(), "GameLose");
}

void GamePlayUIManager::GamePause() {
    SetShown(gamePauseUI, true);
    SetShown(gamePlayUI, false);
    UIAnimator* animator = PauseAnimator();
    if (!animator) return;
    // One wait at a time: a second pause before the first froze would otherwise freeze twice.
    scene()->StopTasks(this);
    pausePending_ = true;
    scene()->StartTask(this, WaitPauseUIAnimaPlay(animator->RefTo(animator)));
}

Task GamePlayUIManager::WaitPauseUIAnimaPlay(Ref<UIAnimator> animator) {
    while (true) {
        const UIAnimator* a = animator.get();
        if (!a) break;
        // A hidden panel does not count as opened, even if its last opening had run to the end.
        const UIAnimatorStateInfo state = a->GetCurrentState(0);
        const bool opened = a->gameObject().activeInHierarchy() && state.IsName("UIPauseButton") &&
                            state.normalizedTime > 1.f;
        co_await NextFrame{};
        if (opened) {
            Time::SetTimeScale(0.f);
            break;
        }
    }
    pausePending_ = false;
}

void GamePlayUIManager::GamePlay() {
    Time::SetTimeScale(1.f);
    SetShown(gamePauseUI, false);
    SetShown(gamePlayUI, true);
}

void GamePlayUIManager::MainMenu() {
    GameEvent::Close();
    // The loading screen runs on game time: a pause still waiting to freeze must not stop it.
    scene()->StopTasks(this);
    pausePending_ = false;
    Time::SetTimeScale(1.f);
    SetShown(loadSceneUI, true);
    AsyncLoadScene* loader = loadSceneUI ? loadSceneUI->GetComponent<AsyncLoadScene>() : nullptr;
    if (loader)
        loader->Load("MainMenu");
    else
        Debug::Log("no loading screen: staying in the game scene");
}

void GamePlayUIManager::GameWinContinue() {
    SetShown(gameWinUI, false);
    MainMenu();
}

void GamePlayUIManager::GameLoseContinue() {
    SetShown(gameLoseUI, false);
    MainMenu();
}

void GamePlayUIManager::UpLevel() {
    UIAnimator* panel = UpLevelAnimator();
    if (!panel) return;
    if (panel->speed <= 0.f) {
        SetShown(gamePlayUI, false);
        panel->speed = 1.f;
        panel->Play("UIShowUpLevel", 0, 0.f);
    } else {
        panel->speed = -1.f;
        panel->Play("UIShowUpLevel", 0, 1.f);
        SetShown(gamePlayUI, true);
    }
}

bool GamePlayUIManager::OnMessage(const std::string& name, const std::string&) {
    if (name == "GameWinContinue")
        GameWinContinue();
    else if (name == "GameLoseContinue")
        GameLoseContinue();
    else if (name == "GamePlay")
        GamePlay();
    else if (name == "GamePause")
        GamePause();
    else if (name == "UpLevel")
        UpLevel();
    else
        return false;
    return true;
}

}  // namespace ph
