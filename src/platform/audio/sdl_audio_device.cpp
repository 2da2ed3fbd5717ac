#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

namespace ph::audio_detail {
namespace {

// ALSA writes its own lines straight to stderr while SDL probes for a device (eight of them on a
// machine without a sound card). SDL_GetError keeps the reason, so the probe runs with stderr muted
// and the caller reports one line.
class MutedStderr {
public:
    MutedStderr() {
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~MutedStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    MutedStderr(const MutedStderr&) = delete;
    MutedStderr& operator=(const MutedStderr&) = delete;

private:
    int saved_ = -1;
};

class SdlOutput final : public OutputDevice {
public:
    ~SdlOutput() override {
        // Closing waits for a running callback, so the mixer is never called after this.
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& error) {
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlOutput::Pull;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (!device_) {
            error = SDL_GetError();
            return false;
        }
        channels_ = have.channels;
        rate_ = have.freq;
        SDL_PauseAudioDevice(device_, 0);  // opened paused: start pulling now that the format is known
        return true;
    }

private:
    static void Pull(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlOutput*>(user);
        const int frames = bytes / static_cast<int>(sizeof(float) * self->channels_);
        AudioMixer::Mix(reinterpret_cast<float*>(stream), frames, self->channels_, self->rate_);
    }

    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
    int rate_ = 44100;
};

}  // namespace

std::unique_ptr<OutputDevice> OpenSdlOutput(std::string& error) {
    MutedStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto output = std::make_unique<SdlOutput>();  // from here on its destructor quits the subsystem
    if (!output->Open(error)) return nullptr;
    return output;
}

}  // namespace ph::audio_detail
