/*
 * Connects a scene component to the mixer by holding voice ids, not voices. Play and PlayOneShot
 * fetch clips from ClipStore and keep the ids the mixer returns; each late tick drops the ids that
 * have ended and passes the current fields to the rest. AudioClock, requested from the scene when
 * a source is created or enabled, advances the mixer at the end of the frame.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/clip_store.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <algorithm>
#include <cmath>

namespace ph {
namespace {

// Moves the mixer's clock at the end of every frame of a scene that has sound in it.
class AudioClock final : public SceneSystem {
public:
    explicit AudioClock(Scene&) {}
    void EndFrame() override { AudioMixer::Update(Time::unscaledDeltaTime()); }
};

}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    // The check loads the named clip through ClipStore, so a bad name is reported with its reason;
    // an empty name passes.
    t.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Check([](const AudioSource& a) { return a.clip.empty() ? Status::Ok() : ClipStore::Check(a.clip); });
}

float AudioSource::Gain(float scale) const {
    if (mute || std::isnan(volume) || std::isnan(scale)) return 0.f;
    // Each factor is clamped by itself: volume 0.5 with scale 3 gives 0.5, not 1.
    return std::clamp(volume, 0.f, 1.f) * std::clamp(scale, 0.f, 1.f);
}

void AudioSource::Prune() {
    if (main_ && !AudioMixer::IsPlaying(main_)) main_ = 0;
    std::erase_if(oneShots_, [](const OneShot& s) { return !AudioMixer::IsPlaying(s.voice); });
}

void AudioSource::ApplySettings() {
    if (main_) {
        AudioMixer::SetVolume(main_, Gain(1.f));
        AudioMixer::SetLoop(main_, loop);
    }
    for (const OneShot& s : oneShots_) AudioMixer::SetVolume(s.voice, Gain(s.scale));
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // Harmless when main_ is 0 or stale, as no voice matches. If the clip cannot be loaded, the
    // old voice is still stopped and main_ becomes 0.
    AudioMixer::Stop(main_);
    main_ = AudioMixer::Play(ClipStore::Load(clip), Gain(1.f), loop);
}

void AudioSource::PlayOneShot(const std::string& name, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    // Ended one-shots are dropped first so that they do not count towards kMaxOneShots.
    Prune();
    const VoiceId voice = AudioMixer::Play(ClipStore::Load(name), Gain(volumeScale), false);
    // Leaves before the limit check, so a missing clip does not cost an older one-shot its place.
    if (!voice) return;
    if (oneShots_.size() >= kMaxOneShots) {
        AudioMixer::Stop(oneShots_.front().voice);
        oneShots_.erase(oneShots_.begin());
    }
    // Stores the scale as given, not the finished gain, so ApplySettings can work it out again
    // when volume or mute changes.
    oneShots_.push_back({voice, volumeScale});
}

void AudioSource::Stop() {
    AudioMixer::Stop(main_);
    main_ = 0;
    for (const OneShot& s : oneShots_) AudioMixer::Stop(s.voice);
    oneShots_.clear();
}

// Asks the mixer about each id, because voices may have ended since the last Prune.
bool AudioSource::isPlaying() const {
    if (AudioMixer::IsPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const OneShot& s) { return AudioMixer::IsPlaying(s.voice); });
}

double AudioSource::time() const { return AudioMixer::PlaybackTime(main_); }

size_t AudioSource::voiceCount() const {
    size_t n = AudioMixer::IsPlaying(main_) ? 1 : 0;
    for (const OneShot& s : oneShots_) n += AudioMixer::IsPlaying(s.voice) ? 1 : 0;
    return n;
}

void AudioSource::OnCreate() {
    if (Scene* s = scene()) s->EnsureSystem<AudioClock>();
}

void AudioSource::OnEnable() {
    if (Scene* s = scene()) s->EnsureSystem<AudioClock>();
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::OnLateTick() {
    Prune();
    ApplySettings();
}

}  // namespace ph
