#pragma once
// The pause panel: resume, save the game and go on, or leave for the main menu. Its own animator
// opens it ("UIPauseButton"); the screen manager freezes time once that has played through.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_animator.h"

#include <functional>
#include <string>
#include <vector>

namespace ph {

class GamePauseUI : public Component {
public:
    // Saves the game of a mode; the saved game's side installs it. Without it the save button only
    // resumes.
    static inline std::function<void(int gameMode)> saveGame;
    // Hands the loading screen the tips of a mode; the loading screen's side installs it.
    static inline std::function<void(const std::string& tipsAsset)> setLoadingTips;

    // Authored.
    Ref<Button> mainMenuButton;
    Ref<Button> resumeButton;
    Ref<Button> saveGameButton;
    std::vector<std::string> tipsAsset;  // the loading tips per mode: entry gameMode - 1

    Ref<UIAnimator> animator;  // found at creation

    static void Describe(TypeBuilder<GamePauseUI>& t);

    void OnCreate() override;
    void OnStart() override;
};

}  // namespace ph
