#pragma once
// Registers the humans subsystem's component types so content can name them.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterHumansComponents(TypeRegistry& registry);
}  // namespace ph
