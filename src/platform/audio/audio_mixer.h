#pragma once
// The one mixer of the program: voices (a clip playing from some position, with a volume and a
// loop flag) summed onto an output device. The device is SDL's audio output, or the null device
// (headless runs, or when no output opens), which plays nothing but keeps the same time.
//
// Playback time is game-side: every voice advances by the unscaled frame delta passed to Update,
// whichever device is in use, so is-playing answers the same with sound or without, and audio goes
// on while the game's time scale is 0. A scene holding audio sources calls Update at the end of
// each of its frames (see AudioSource); call it yourself only where no scene runs, or time counts
// twice.
//
// Usable before Init (it then acts as the null device). Main thread, except Mix, which the device
// calls from its own thread.

#include "platform/audio/audio_clip.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ph {

enum class AudioDeviceKind { Null, Sdl };

// Names one voice; 0 is no voice. Ids are never reused, so a stale id just reads as stopped.
using VoiceId = uint64_t;

class AudioMixer {
public:
    // Voices at once; a new voice past this replaces the oldest non-looping one.
    static constexpr size_t kMaxVoices = 64;

    // Sdl opens the default output; when that fails the mixer logs why and stays on the null
    // device. Stops every voice either way.
    static void Init(AudioDeviceKind kind);
    // Closes the device and stops every voice; back to the null device.
    static void Shutdown();
    // The device actually in use.
    static AudioDeviceKind deviceKind();

    // Advances every voice by dt seconds (negative or NaN counts as 0); ends finished voices.
    static void Update(float unscaledDt);

    // Starts clip from its beginning; returns 0 (and plays nothing) for a null clip.
    static VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    static void Stop(VoiceId voice);
    static void StopAll();
    static bool IsPlaying(VoiceId voice);
    // Seconds into the clip (wraps for loops); 0 for a stopped voice.
    static double PlaybackTime(VoiceId voice);
    static void SetVolume(VoiceId voice, float volume);  // clamped to 0..1
    static void SetLoop(VoiceId voice, bool loop);
    static size_t activeVoiceCount();

    // Overall output gain, 0..1 (1 by default).
    static void SetMasterVolume(float volume);

    // Sums every voice into out (frames x channels floats, interleaved) at sampleRate and moves
    // the voices' read positions; the device pulls sound through this.
    static void Mix(float* out, int frames, int channels, int sampleRate);
};

}  // namespace ph
