/*
 * Enters the in-game UI components in the caller's type registry, each under a text name that
 * matches its class name. The names are plain strings, so renaming a class leaves its registered
 * name unchanged.
 */
#include "ui/game_ui_components.h"

#include "ui/auto_size_ui_camera.h"
#include "ui/game_pause_ui.h"
#include "ui/game_play_ui.h"
#include "ui/game_play_ui_manager.h"
#include "ui/on_button_pressed.h"
#include "ui/timer.h"
#include "ui/up_level_ui.h"

namespace ph {

void RegisterGameUiComponents(TypeRegistry& registry) {
    registry.Add<GamePlayUI>("GamePlayUI");
    registry.Add<AutoSizeUICamera>("AutoSizeUICamera");
    registry.Add<OnButtonPressed>("OnButtonPressed");
    registry.Add<Timer>("Timer");
    registry.Add<GamePlayUIManager>("GamePlayUIManager");
    registry.Add<GamePauseUI>("GamePauseUI");
    registry.Add<UpLevelUI>("UpLevelUI");
}

}  // namespace ph
