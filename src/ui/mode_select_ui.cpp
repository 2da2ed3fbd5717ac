/*
 * Turns a press on a mode button into a scene load. Mode stores the choice in GameModeState; if
 * that mode has a save it opens the dialog and stops there, and ContinueGame or NewGame picks up
 * from the stored mode. GameLoad::loadGame carries the answer and is set before LoadChosenMode on
 * each path. LoadChosenMode picks the loading tips and asks the menu manager for the scene.
 */
#include "ui/mode_select_ui.h"

#include "core/game_load.h"
#include "core/game_mode_state.h"
#include "core/save_game.h"
#include "ui/load_scene_ui.h"
#include "ui/main_menu_ui_manager.h"

namespace ph {

void ModeSelectUI::Describe(TypeBuilder<ModeSelectUI>& t) {
    t.Field("mode1Button", &ModeSelectUI::mode1Button)
        .Field("mode2Button", &ModeSelectUI::mode2Button)
        .Field("tipsAsset", &ModeSelectUI::tipsAsset)
        .Field("confirmTipUI", &ModeSelectUI::confirmTipUI)
        .Field("continueGameButton", &ModeSelectUI::continueGameButton)
        .Field("newGameButton", &ModeSelectUI::newGameButton)
        .Field("closeConfirmButton", &ModeSelectUI::closeConfirmButton)
        .Field("lockMode2", &ModeSelectUI::lockMode2);
}

void ModeSelectUI::OnStart() {
    if (mode1Button) mode1Button->onClick.AddListener([this] { Mode(1); });
    if (mode2Button) mode2Button->onClick.AddListener([this] { Mode(2); });
    if (continueGameButton) continueGameButton->onClick.AddListener([this] { ContinueGame(); });
    if (newGameButton) newGameButton->onClick.AddListener([this] { NewGame(); });
    if (closeConfirmButton) closeConfirmButton->onClick.AddListener([this] { CloseConfirm(); });
}

void ModeSelectUI::OnEnable() {
    if (confirmTipUI) confirmTipUI->SetActive(false);
}

void ModeSelectUI::Mode(int mode) {
    // Stored before the save is looked up, because the dialog's buttons pass no mode and read it
    // from here.
    GameModeState::gameMode = static_cast<GameMode>(mode);
    if (SaveGame::HasGameSave(mode)) {
        if (confirmTipUI) confirmTipUI->SetActive(true);
        return;
    }
    // A continue whose scene failed to load must not carry over to this game.
    GameLoad::loadGame = false;
    LoadChosenMode();
}

void ModeSelectUI::ContinueGame() {
    GameLoad::loadGame = true;
    LoadChosenMode();
}

void ModeSelectUI::NewGame() {
    SaveGame::DeleteGameSave(ModeNumber(GameModeState::gameMode));
    GameLoad::loadGame = false;
    LoadChosenMode();
}

void ModeSelectUI::CloseConfirm() {
    // The save stays as it is; the mode chosen is chosen again with the next mode button.
    if (confirmTipUI) confirmTipUI->SetActive(false);
}

void ModeSelectUI::LoadChosenMode() {
    MainMenuUIManager* menu = MainMenuUIManager::instance;
    if (!menu) return;
    const int mode = ModeNumber(GameModeState::gameMode);
    // Mode 1 takes entry 0 and mode 2 entry 1. A mode of 0 would wrap to a huge size_t and fail
    // the bounds test below, leaving the tips asset as it was.
    const size_t entry = static_cast<size_t>(mode - 1);
    if (menu->loadSceneUI && entry < tipsAsset.size())
        if (LoadSceneUI* tips = menu->loadSceneUI->GetComponent<LoadSceneUI>())
            tips->SetAsset(tipsAsset[entry]);
    // Comes after SetAsset: the loading screen opens only when the transition ends, so its
    // OnEnable already reads the chosen tips. Mode 2 asks for the scene "GameMode2".
    menu->GameMode("GameMode" + std::to_string(mode));
}

}  // namespace ph
