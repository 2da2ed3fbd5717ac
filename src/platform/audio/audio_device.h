#pragma once
// Inside the audio module only: an open sound output that pulls its samples from AudioMixer::Mix
// on its own thread until destroyed.

#include <memory>
#include <string>

namespace ph::audio_detail {

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
};

// SDL's default output; null with the reason in `error` when none opens.
std::unique_ptr<OutputDevice> OpenSdlOutput(std::string& error);

}  // namespace ph::audio_detail
