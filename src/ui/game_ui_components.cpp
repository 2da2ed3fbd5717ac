#include "ui/game_ui_components.h"

#include "ui/auto_size_ui_camera.h"
#include "ui/game_play_ui.h"
#include "ui/on_button_pressed.h"

namespace ph {

void RegisterGameUiComponents(TypeRegistry& registry) {
    registry.Add<GamePlayUI>("GamePlayUI");
    registry.Add<AutoSizeUICamera>("AutoSizeUICamera");
    registry.Add<OnButtonPressed>("OnButtonPressed");
}

}  // namespace ph
