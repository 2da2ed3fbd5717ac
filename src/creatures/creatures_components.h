#pragma once
// Registers the creatures subsystem's component types (the mouse, the spider) so content can name them.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterCreaturesComponents(TypeRegistry& registry);
}  // namespace ph
