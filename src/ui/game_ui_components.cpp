#include "ui/game_ui_components.h"

#include "ui/game_play_ui.h"

namespace ph {

void RegisterGameUiComponents(TypeRegistry& registry) { registry.Add<GamePlayUI>("GamePlayUI"); }

}  // namespace ph
