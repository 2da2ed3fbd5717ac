/*
 * Makes AudioSource known to a TypeRegistry under the name "AudioSource".
 */
#include "platform/audio/audio_components.h"

#include "platform/audio/audio_source.h"

namespace ph {

void RegisterAudioComponents(TypeRegistry& registry) { registry.Add<AudioSource>("AudioSource"); }

}  // namespace ph
