#pragma once
// Switches the screens that frame play in a game scene: the HUD, the pause panel, the win and lose
// screens, the evolution panel and the loading screen back to the main menu. It owns the pause:
// time stops only once the pause panel has finished opening (one frame after), and every way back
// to play sets the time scale to 1. The win and lose screens and the evolution panel leave the world
// running. Its audio source is the scene's shared music source.
//
// Beyond the buttons: losing the window's focus (a phone app going to the background) opens the
// pause panel, and Escape or a pad's Start opens and closes it; U or a pad's right shoulder opens and
// closes the evolution panel (mode 2).

#include "core/game_screens.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/scene/task.h"
#include "platform/ui/ui_animator.h"

namespace ph {

class GamePlayUIManager : public Component, public GameScreens {
public:
    static inline GamePlayUIManager* instance = nullptr;

    // Authored.
    Ref<GameObject> gamePlayUI;
    Ref<GameObject> gamePauseUI;  // carries GamePauseUI and its animator
    Ref<GameObject> gameWinUI;
    Ref<GameObject> gameLoseUI;
    Ref<GameObject> loadSceneUI;
    Ref<GameObject> upLevelUI;     // carries UpLevelUI and its animator
    Ref<AudioSource> audioSource;  // found on this object at creation

    static void Describe(TypeBuilder<GamePlayUIManager>& t);

    void GameWin() override;
    void GameLose() override;
    AudioSource* musicSource() override { return audioSource.get(); }
    void GamePause();
    void GamePlay();
    void MainMenu();
    void GameWinContinue();
    void GameLoseContinue();
    // Opens the evolution panel, or closes it when open.
    void UpLevel();

    bool pausePending() const { return pausePending_; }
    bool paused() const;
    // The evolution panel is open (or opening).
    bool upLevelOpen() const;

    void OnCreate() override;
    void OnTick() override;
    void OnLateTick() override;
    void OnDestroy() override;
    // The win and lose screens' continue controls are bound in their authored UI.
    bool OnMessage(const std::string& name, const std::string& arg) override;

private:
    Task WaitPauseUIAnimaPlay(Ref<UIAnimator> animator);
    UIAnimator* PauseAnimator() const;
    UIAnimator* UpLevelAnimator() const;

    bool pausePending_ = false;
};

}  // namespace ph
