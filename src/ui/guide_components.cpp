/*
 * Enters the two guidance components in the caller's type registry, under names equal to their
 * class names.
 */
#include "ui/guide_components.h"

#include "ui/new_player_tips.h"
#include "ui/screen_edge_tips.h"

namespace ph {

void RegisterGuideComponents(TypeRegistry& registry) {
    registry.Add<ScreenEdgeTips>("ScreenEdgeTips");
    registry.Add<NewPlayerTips>("NewPlayerTips");
}

}  // namespace ph
