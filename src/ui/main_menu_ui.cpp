/*
 * Wires the three title buttons to the menu manager and paints the two switch faces from the audio
 * manager's state. A click on a switch goes to MainMenuUIManager, which flips the value and calls
 * ShowSwitches back, so the faces follow the stored state and not the click itself.
 */
#include "ui/main_menu_ui.h"

#include "audio/audio_manager.h"
#include "platform/ui/ui_image.h"
#include "ui/main_menu_ui_manager.h"

namespace ph {
namespace {

void ShowSwitch(const Ref<Button>& button, const std::vector<std::string>& sprites, bool on) {
    UiImage* face = button ? button->image() : nullptr;
    const size_t entry = on ? 1 : 0;
    // A list with one sprite still serves the off face; switching on then leaves the face as it
    // was.
    if (face && entry < sprites.size()) face->sprite = sprites[entry];
}

}  // namespace

void MainMenuUI::Describe(TypeBuilder<MainMenuUI>& t) {
    t.Field("startGameButton", &MainMenuUI::startGameButton)
        .Field("soundClickButton", &MainMenuUI::soundClickButton)
        .Field("musicClickButton", &MainMenuUI::musicClickButton)
        .Field("soundImg", &MainMenuUI::soundImg)
        .Field("musicImg", &MainMenuUI::musicImg);
}

void MainMenuUI::OnStart() {
    // The listeners capture nothing and look the manager up at each click, so a click while there
    // is none does nothing.
    if (startGameButton)
        startGameButton->onClick.AddListener([] {
            if (MainMenuUIManager::instance) MainMenuUIManager::instance->GameModeSelect();
        });
    if (soundClickButton)
        soundClickButton->onClick.AddListener([] {
            if (MainMenuUIManager::instance) MainMenuUIManager::instance->Sound();
        });
    if (musicClickButton)
        musicClickButton->onClick.AddListener([] {
            if (MainMenuUIManager::instance) MainMenuUIManager::instance->Music();
        });
    // Back from a game, the switches may already be off.
    ShowSwitches();
}

void MainMenuUI::ShowSwitches() {
    const AudioManager* audio = AudioManager::instance;
    // Without an audio manager both faces show on. With one, a value other than 1 shows as off.
    ShowSwitch(soundClickButton, soundImg, !audio || audio->sound == 1);
    ShowSwitch(musicClickButton, musicImg, !audio || audio->music == 1);
}

}  // namespace ph
