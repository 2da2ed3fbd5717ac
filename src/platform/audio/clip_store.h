#pragma once
// Clips by name from the content sounds directory: "Jump" is <dir>/Jump.wav, "ui/Click" is
// <dir>/ui/Click.wav. Loaded on first use and kept. A name without a usable file gives null and
// one developer log line (the first time only); callers then simply play nothing.
// Thread-safe: scene loads check their clips on the loader thread.

#include "platform/audio/audio_clip.h"

#include <memory>
#include <string>

namespace ph {

class ClipStore {
public:
    // The clip, or null when there is no such file or it is not a supported WAV.
    static std::shared_ptr<const AudioClip> Load(const std::string& name);
    // Loads like Load and says why the clip cannot be used.
    static Status Check(const std::string& name);

    // Defaults to the source tree's content/sounds. Changing it forgets every cached clip.
    static void SetDirectory(std::string directory);
    static const std::string& directory();

    // Forgets cached clips and failures (clips still playing stay alive until their voices end).
    static void Clear();
};

}  // namespace ph
