#pragma once
// The main menu's and the loading screen's components, and the saved game's hook into the game
// manager's first frame tick.

#include "platform/scene/reflection.h"

namespace ph {

void RegisterMenuUiComponents(TypeRegistry& registry);

}  // namespace ph
