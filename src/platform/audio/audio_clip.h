#pragma once
// A decoded sound: 16-bit samples, interleaved when stereo. Clips are shared and never change once
// made, so a voice can keep playing one after the store has dropped it.

#include "platform/scene/status.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ph {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;  // frames per second
    int channels = 1;        // 1 or 2
    std::vector<int16_t> samples;

    size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Seconds of sound at the clip's own rate.
    double length() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0; }
};

// Parses a RIFF/WAVE file. Only 16-bit PCM with one or two channels is accepted; anything else
// (8-bit, 24-bit, float, compressed, more channels) fails with a message naming what was found.
Result<std::shared_ptr<const AudioClip>> ParseWav(const std::string& name, std::span<const uint8_t> bytes);

}  // namespace ph
