/*
 * Turns the bytes of a WAV file into an AudioClip: a walk over the chunks finds the format and the
 * data, the format fields are checked, then the samples are copied out. The chunk pointers refer
 * into the caller's bytes, which need to live no longer than the call because the clip owns its
 * copy. Every failure leaves through Fail, so each message starts with the sound's name.
 */
#include "platform/audio/audio_clip.h"

#include <cstring>

namespace ph {
namespace {

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Bytes are widened before shifting: p[3] << 24 done as int would overflow from 128 up.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool TagIs(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

Status Fail(const std::string& name, const std::string& why) {
    return Status::Error("sound \"" + name + "\": " + why);
}

}  // namespace

Result<std::shared_ptr<const AudioClip>> ParseWav(const std::string& name, std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || !TagIs(bytes.data(), "RIFF") || !TagIs(bytes.data() + 8, "WAVE"))
        return Fail(name, "not a RIFF/WAVE file");

    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = Read32(chunk + 4);
        // Cannot wrap below zero, since the loop condition has already found room for the 8 header
        // bytes.
        const size_t available = bytes.size() - (at + 8);
        if (TagIs(chunk, "fmt ")) {
            if (size > available) return Fail(name, "format chunk is cut off");
            fmt = chunk + 8;
            fmtSize = static_cast<uint32_t>(size);
        } else if (TagIs(chunk, "data")) {
            // Streaming writers leave the size open (0xFFFFFFFF): take what the file holds.
            data = chunk + 8;
            dataSize = size > available ? available : size;
            // Data that comes before the format does not end the walk, as fmt is still to be
            // found.
            if (fmt) break;
        }
        if (size > available) break;
        // A 5-byte chunk moves at by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    if (!fmt) return Fail(name, "no format chunk");
    if (fmtSize < 16) return Fail(name, "format chunk too short");
    if (!data) return Fail(name, "no data chunk");

    uint16_t format = Read16(fmt);
    const uint16_t channels = Read16(fmt + 2);
    const uint32_t rate = Read32(fmt + 4);
    const uint16_t bits = Read16(fmt + 14);
    // An extensible chunk shorter than 40 bytes keeps 0xFFFE and is refused just below.
    if (format == kFormatExtensible && fmtSize >= 40) format = Read16(fmt + 24);  // sub-format GUID
    if (format != kFormatPcm)
        return Fail(name, format == kFormatFloat ? "float samples are not supported (need 16-bit PCM)"
                                                 : "compressed format " + std::to_string(format) +
                                                       " is not supported (need 16-bit PCM)");
    if (bits != 16)
        return Fail(name, std::to_string(bits) + "-bit samples are not supported (need 16-bit PCM)");
    if (channels != 1 && channels != 2)
        return Fail(name, std::to_string(channels) + " channels are not supported (need mono or stereo)");
    if (rate < 1000 || rate > 192000)
        return Fail(name, "sample rate " + std::to_string(rate) + " Hz is out of range");

    const size_t frameBytes = 2u * channels;
    // Whole frames only: 10 bytes of stereo give 10 / 4 = 2 frames, and the last 2 bytes are
    // dropped.
    const size_t frames = dataSize / frameBytes;
    if (frames == 0) return Fail(name, "no samples");

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = static_cast<int>(rate);
    clip->channels = channels;
    clip->samples.resize(frames * channels);
    // The cast brings back the sign: bytes FF FF read as 65535 and become -1.
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<int16_t>(Read16(data + 2 * i));
    return std::shared_ptr<const AudioClip>(std::move(clip));
}

}  // namespace ph
