#pragma once

#include "platform/scene/reflection.h"

namespace ph {

// The guidance markers: the screen-edge marker and the first game's guide line.
void RegisterGuideComponents(TypeRegistry& registry);

}  // namespace ph
