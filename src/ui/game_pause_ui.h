#pragma once
// The pause panel: resume, save the game and go on, or leave for the main menu. Its own animator
// opens it ("UIPauseButton"); the screen manager freezes time once that has played through.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_animator.h"

#include <string>
#include <vector>

namespace ph {

class GamePauseUI : public Component {
public:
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
