/*
 * Enters the navigation components in a type registry under their content names.
 */
#include "platform/nav/nav_components.h"

#include "platform/nav/nav_area_volume.h"
#include "platform/nav/nav_mesh_agent.h"

namespace ph {

void RegisterNavComponents(TypeRegistry& registry) {
    registry.Add<NavMeshAgent>("NavMeshAgent");
    registry.Add<NavAreaVolume>("NavAreaVolume");
}

}  // namespace ph
