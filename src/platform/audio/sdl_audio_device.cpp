#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"

#include <SDL.h>

namespace ph::audio_detail {
namespace {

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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto output = std::make_unique<SdlOutput>();  // from here on its destructor quits the subsystem
    if (!output->Open(error)) return nullptr;
    return output;
}

}  // namespace ph::audio_detail
