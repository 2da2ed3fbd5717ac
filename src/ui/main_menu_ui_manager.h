#pragma once
// The main-menu scene: the title menu, the mode selection, the transition overlay that plays between
// them and before a game scene loads, the loading screen, and the menu music. The sound and music
// switches it flips live in the audio manager, which the menu keeps across scene loads.
//
// Authored UI calls (OnMessage): "GameMainMenu", "KeFu", "QuitGame", "GameMode" (scene name),
// "GameModeSelect", "Language" (switches between 中文 and English).

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/scene/task.h"
#include "platform/ui/ui_animator.h"

#include <functional>
#include <string>

namespace ph {

class MainMenuUIManager : public Component {
public:
    static inline MainMenuUIManager* instance = nullptr;

    // Authored.
    Ref<GameObject> mainMenuUI;        // carries MainMenuUI
    Ref<GameObject> selectModeMenuUI;  // carries ModeSelectUI
    Ref<GameObject> loadSceneUI;       // carries LoadSceneUI and AsyncLoadScene
    Ref<GameObject> transitionUI;      // the overlay with its UI animator

    Ref<UIAnimator> animator;      // the overlay's, found at start
    Ref<AudioSource> audioSource;  // this object's own, found at start: the menu music

    static void Describe(TypeBuilder<MainMenuUIManager>& t);

    void GameModeSelect();
    void Sound();
    void Music();
    void GameMainMenu();
    void KeFu();
    void QuitGame();
    void GameMode(const std::string& loadSceneName);

    // A transition wait is running (the overlay is up).
    bool inTransition() const { return transitions_ > 0; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    bool OnMessage(const std::string& name, const std::string& arg) override;

private:
    Task WaitUITranstion(std::function<void()> then);
    void RunTransition(std::function<void()> then);

    int transitions_ = 0;
};

}  // namespace ph
