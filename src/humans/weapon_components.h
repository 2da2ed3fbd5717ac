#pragma once
// Registers the humans' weapons so content can name them.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterWeaponComponents(TypeRegistry& registry);
}  // namespace ph
