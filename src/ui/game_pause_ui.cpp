/*
 * Wires the pause panel's buttons at start; the screen manager is looked up at each click rather
 * than kept, and a click without one changes no screen.
 */
#include "ui/game_pause_ui.h"

#include "core/game_mode_state.h"
#include "core/save_game.h"
#include "ui/game_play_ui_manager.h"
#include "ui/load_scene_ui.h"

namespace ph {

void GamePauseUI::Describe(TypeBuilder<GamePauseUI>& t) {
    t.Field("mainMenuButton", &GamePauseUI::mainMenuButton)
        .Field("resumeButton", &GamePauseUI::resumeButton)
        .Field("saveGameButton", &GamePauseUI::saveGameButton)
        .Field("tipsAsset", &GamePauseUI::tipsAsset);
}

void GamePauseUI::OnCreate() {
    UIAnimator* a = GetComponent<UIAnimator>();
    animator = a ? a->RefTo(a) : Ref<UIAnimator>();
}

void GamePauseUI::OnStart() {
    if (Button* b = resumeButton.get())
        b->onClick.AddListener([] {
            if (GamePlayUIManager* m = GamePlayUIManager::instance) m->GamePlay();
        });
    if (Button* b = mainMenuButton.get())
        b->onClick.AddListener([this] {
            const int mode = ModeNumber(GameModeState::gameMode);
            GamePlayUIManager* m = GamePlayUIManager::instance;
            if (!m) return;
            GameObject* screen = m->loadSceneUI.get();
            LoadSceneUI* loading = screen ? screen->GetComponent<LoadSceneUI>() : nullptr;
            // Modes count from 1 and the list from 0, so mode 2 takes entry 1. A mode outside the
            // list leaves the loading screen's asset as it was.
            if (loading && mode >= 1 && mode <= static_cast<int>(tipsAsset.size()))
                loading->asset = tipsAsset[static_cast<size_t>(mode - 1)];
            // The tips asset is handed over before this call, which shows the loading screen and
            // starts the load.
            m->MainMenu();
        });
    if (Button* b = saveGameButton.get())
        b->onClick.AddListener([] {
            // Saves before play resumes, and also when there is no manager to resume it.
            SaveGame::GameSave(ModeNumber(GameModeState::gameMode));
            if (GamePlayUIManager* m = GamePlayUIManager::instance) m->GamePlay();
        });
}

}  // namespace ph
