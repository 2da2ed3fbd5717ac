#pragma once
// The title menu: the start button and the sound and music switches, whose faces show entry 1 of
// their sprites while switched on and entry 0 while off.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/button.h"

#include <string>
#include <vector>

namespace ph {

class MainMenuUI : public Component {
public:
    // Authored.
    Ref<Button> startGameButton;
    Ref<Button> soundClickButton;
    Ref<Button> musicClickButton;
    std::vector<std::string> soundImg;  // sprites: [0] off, [1] on
    std::vector<std::string> musicImg;

    static void Describe(TypeBuilder<MainMenuUI>& t);

    // The two switch faces as the audio manager's switches stand.
    void ShowSwitches();

    void OnStart() override;
};

}  // namespace ph
