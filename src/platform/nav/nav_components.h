#pragma once
// Registers the navigation components' authored fields with the content loader.

#include "platform/scene/reflection.h"

namespace ph {

// Adds "NavMeshAgent" and "NavAreaVolume".
void RegisterNavComponents(TypeRegistry& registry);

}  // namespace ph
