#pragma once
// Registers the audio module's component types so content can name them.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterAudioComponents(TypeRegistry& registry);
}  // namespace ph
