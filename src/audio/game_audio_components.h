#pragma once
// Registers the game's audio component types (the engine's own are RegisterAudioComponents).

#include "platform/scene/reflection.h"

namespace ph {
void RegisterGameAudioComponents(TypeRegistry& registry);
}  // namespace ph
