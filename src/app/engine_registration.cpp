#include "app/engine_registration.h"

#include "platform/anim/anim_components.h"
#include "platform/anim/animator_controller_library.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/clip_store.h"
#include "platform/content/content_paths.h"

namespace ph {

void RegisterAllComponents(TypeRegistry& registry) {
    RegisterAnimComponents(registry);
    RegisterAudioComponents(registry);
}

void SetContentRoot(const std::string& root) {
    ContentPaths::SetRoot(root);
    AnimatorControllerLibrary::Global().SetRootDirectory(root + "/animators");
    ClipStore::SetDirectory(root + "/sounds");
}

}  // namespace ph
