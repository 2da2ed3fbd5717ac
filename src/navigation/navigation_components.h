#pragma once
// Registers the navigation subsystem's component types so content can name them.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterNavigationComponents(TypeRegistry& registry);
}  // namespace ph
