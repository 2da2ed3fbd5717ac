/*
 * Adds AudioManager to the type registry under its class name.
 */
#include "audio/game_audio_components.h"

#include "audio/audio_manager.h"

namespace ph {

void RegisterGameAudioComponents(TypeRegistry& registry) { registry.Add<AudioManager>("AudioManager"); }

}  // namespace ph
