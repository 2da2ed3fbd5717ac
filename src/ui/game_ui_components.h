/*
 * Declares the one call that enters the in-game UI components in a type registry.
 */
#pragma once

#include "platform/scene/reflection.h"

namespace ph {

void RegisterGameUiComponents(TypeRegistry& registry);

}  // namespace ph
