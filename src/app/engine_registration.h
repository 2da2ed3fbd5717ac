#pragma once

#include "platform/scene/reflection.h"

namespace ph {
// Registers every component type that content may name.
void RegisterAllComponents(TypeRegistry& registry);
}  // namespace ph
