#pragma once
// Registers the look-at and follow behaviours so content can name them.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterLookComponents(TypeRegistry& registry);
}  // namespace ph
