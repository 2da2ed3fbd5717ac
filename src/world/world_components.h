#pragma once
// Registers the world objects' component types so content can name them.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterWorldComponents(TypeRegistry& registry);
}  // namespace ph
