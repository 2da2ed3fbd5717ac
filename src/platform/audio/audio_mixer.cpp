/*
 * Keeps the program's playing voices in one static MixerState and sums them into the output
 * device's buffer. Game calls add, change and remove voices, Update moves their clock and ends
 * them, and Mix, called from the device's thread, reads samples and moves their read positions.
 * Both sides take the same mutex, so a change lands between two Mix calls and not inside one.
 * Opening and destroying the device happen outside that mutex.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/audio/audio_device.h"
#include "platform/scene/debug_log.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace ph {
namespace {

// time decides when a voice ends and cursor decides what is heard. Update moves the first and Mix
// the second, so the two can drift apart by a little without harm to the voice's lifetime.
struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.f;
    bool loop = false;
    double time = 0.0;    // game-side seconds into the clip
    double cursor = 0.0;  // device read position, in clip frames
};

struct MixerState {
    std::mutex mutex;  // the device thread mixes while the game thread changes voices
    std::vector<Voice> voices;
    // CloseDevice leaves this alone, so an id handed out before a Shutdown matches no later voice.
    VoiceId nextId = 1;
    float master = 1.f;
    AudioDeviceKind kind = AudioDeviceKind::Null;
    // Last member: destroyed first, so the device stops pulling before the rest goes away.
    std::unique_ptr<audio_detail::OutputDevice> device;
};

MixerState& State() {
    static MixerState state;
    return state;
}

// The caller must hold s.mutex, and the pointer is good only until the voices vector next changes.
Voice* FindVoice(MixerState& s, VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : s.voices)
        if (v.id == id) return &v;
    return nullptr;
}

// NaN needs its own test: clamp would hand it back, and one such gain would spoil the whole sum.
float ClampVolume(float volume) { return std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f); }

// Past about -2 dBFS the sum bends smoothly towards full scale instead of clipping hard.
float Limit(float x) {
    // The curve has slope 1 at the knee, so it joins the straight part without a corner, and tanh
    // keeps the result within full scale. An input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952.
    constexpr float knee = 0.8f, room = 1.f - knee;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    return std::copysign(knee + room * std::tanh((a - knee) / room), x);
}

void CloseDevice() {
    MixerState& s = State();
    // Carries the device out of the locked block, so that its destructor runs after the mutex is
    // released.
    std::unique_ptr<audio_detail::OutputDevice> old;
    {
        std::lock_guard lock(s.mutex);
        old = std::move(s.device);
        s.kind = AudioDeviceKind::Null;
        s.voices.clear();
    }
    old.reset();  // outside the lock: closing waits for the device thread, which takes it
}

}  // namespace

void AudioMixer::Init(AudioDeviceKind kind) {
    CloseDevice();
    if (kind == AudioDeviceKind::Null) return;
    std::string error;
    // Opened without the mutex held. The device may call Mix before it is stored below, which
    // works because Mix needs only the voices and the master volume.
    auto device = audio_detail::OpenSdlOutput(error);
    if (!device) {
        Debug::LogWarning("audio: no sound output (" + error + "); playing silently");
        return;
    }
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    s.device = std::move(device);
    s.kind = AudioDeviceKind::Sdl;
}

void AudioMixer::Shutdown() { CloseDevice(); }

AudioDeviceKind AudioMixer::deviceKind() {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    return s.kind;
}

void AudioMixer::Update(float unscaledDt) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!(unscaledDt > 0.f)) return;
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    for (Voice& v : s.voices) v.time += unscaledDt;
    std::erase_if(s.voices, [](Voice& v) {
        const double length = v.clip->length();
        if (!v.loop) return v.time >= length;
        // A 2-second loop at 4.5 seconds goes back to 0.5. The length must not be 0 here, which is
        // one reason Play refuses clips without frames.
        v.time = std::fmod(v.time, length);
        return false;
    });
}

VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip || clip->frameCount() == 0) return 0;
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.voices.size() >= kMaxVoices) {
        // Ids grow with age, so the first non-looping voice is the oldest one.
        auto victim = std::find_if(s.voices.begin(), s.voices.end(), [](const Voice& v) { return !v.loop; });
        // When every voice loops, the first one goes: push_back and erase keep the vector in order
        // of age.
        s.voices.erase(victim != s.voices.end() ? victim : s.voices.begin());
    }
    Voice v;
    v.id = s.nextId++;
    v.clip = std::move(clip);
    v.volume = ClampVolume(volume);
    v.loop = loop;
    s.voices.push_back(std::move(v));
    return s.voices.back().id;
}

void AudioMixer::Stop(VoiceId voice) {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.voices, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopAll() {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    s.voices.clear();
}

bool AudioMixer::IsPlaying(VoiceId voice) {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    return FindVoice(s, voice) != nullptr;
}

// Reports the game-side time rather than the device cursor, so the answer does not depend on a
// device pulling sound.
double AudioMixer::PlaybackTime(VoiceId voice) {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    const Voice* v = FindVoice(s, voice);
    return v ? v->time : 0.0;
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    if (Voice* v = FindVoice(s, voice)) v->volume = ClampVolume(volume);
}

void AudioMixer::SetLoop(VoiceId voice, bool loop) {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    if (Voice* v = FindVoice(s, voice)) v->loop = loop;
}

size_t AudioMixer::activeVoiceCount() {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    return s.voices.size();
}

void AudioMixer::SetMasterVolume(float volume) {
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    s.master = ClampVolume(volume);
}

void AudioMixer::Mix(float* out, int frames, int channels, int sampleRate) {
    if (!out || frames <= 0 || channels <= 0) return;
    // Cleared before anything else can return, because voices are added onto the buffer and a bad
    // sample rate should still yield silence.
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.f);
    if (sampleRate <= 0) return;
    MixerState& s = State();
    std::lock_guard lock(s.mutex);
    constexpr float kScale = 1.f / 32768.f;
    for (Voice& v : s.voices) {
        const AudioClip& clip = *v.clip;
        const size_t n = clip.frameCount();
        const int cc = clip.channels;
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device moves 0.5 each time,
        // so every second output frame falls halfway between two samples.
        const double step = static_cast<double>(clip.sampleRate) / sampleRate;
        const float gain = v.volume * s.master * kScale;
        for (int f = 0; f < frames; ++f) {
            if (v.cursor >= static_cast<double>(n)) {
                if (!v.loop) break;  // heard to the end; the voice ends when game time catches up
                v.cursor = std::fmod(v.cursor, static_cast<double>(n));
            }
            const size_t i0 = static_cast<size_t>(v.cursor);
            // The neighbour to blend with. In a 4-frame clip at cursor 3.5, a loop blends frame 3
            // with frame 0 for a smooth seam, while a single play holds frame 3 and reads nothing
            // past the end.
            const size_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
            const float frac = static_cast<float>(v.cursor - static_cast<double>(i0));
            auto at = [&](size_t i, int c) { return static_cast<float>(clip.samples[i * cc + c]); };
            const float left = (at(i0, 0) + (at(i1, 0) - at(i0, 0)) * frac) * gain;
            const float right = cc == 2 ? (at(i0, 1) + (at(i1, 1) - at(i0, 1)) * frac) * gain : left;
            float* frame = out + static_cast<size_t>(f) * channels;
            // One output channel gets the average of both sides. With more than two, only the
            // first two receive sound and the others stay at 0.
            if (channels == 1) {
                frame[0] += 0.5f * (left + right);
            } else {
                frame[0] += left;
                frame[1] += right;
            }
            v.cursor += step;
        }
    }
    // Limited once after all voices are summed, since voices that are quiet enough alone can
    // exceed the knee together.
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i) out[i] = Limit(out[i]);
}

}  // namespace ph
