/*
 * Ties five component classes to the string names content uses for them. Changing a string here
 * breaks content that still has the old one, even if the class is unchanged.
 */
#include "player/player_components.h"

#include "player/bumps.h"
#include "player/desktop_player_keys.h"
#include "player/human_skin.h"
#include "player/player_controller.h"
#include "player/player_manager.h"

namespace ph {

void RegisterPlayerComponents(TypeRegistry& registry) {
    registry.Add<PlayerManager>("PlayerManager");
    registry.Add<PlayerController>("PlayerController");
    registry.Add<DesktopPlayerKeys>("DesktopPlayerKeys");
    registry.Add<HumanSkin>("HumanSkin");
    registry.Add<Bumps>("Bumps");
}

}  // namespace ph
