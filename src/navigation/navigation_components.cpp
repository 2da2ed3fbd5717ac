/*
 * Adds the route follower to the type registry as NavMeshAI.
 */
#include "navigation/navigation_components.h"

#include "navigation/nav_mesh_ai.h"

namespace ph {

void RegisterNavigationComponents(TypeRegistry& registry) { registry.Add<NavMeshAI>("NavMeshAI"); }

}  // namespace ph
