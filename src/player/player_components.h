#pragma once
// Registers the player's component types so content can name them.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterPlayerComponents(TypeRegistry& registry);
}  // namespace ph
