#pragma once
// A sound emitter on a scene object: one main voice (Play: the current clip, looping or not) plus
// any number of overlapping one-shots (PlayOneShot). Voices stop when the source is disabled, its
// object deactivated or destroyed. A clip name without a clip plays nothing.
//
// Playback time is the mixer's: a scene with an audio source advances it once per frame by the
// unscaled frame delta, so sounds run on while the game is paused and end on time headless.

#include "platform/audio/audio_mixer.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <string>
#include <vector>

namespace ph {

class AudioSource : public Component {
public:
    // Authored.
    std::string clip;          // clip name in the sound store; empty = none
    bool loop = false;         // the main voice repeats (one-shots never do)
    float volume = 1.f;        // 0..1, applies to the main voice and every one-shot
    bool playOnAwake = false;  // Play whenever the source becomes enabled
    bool mute = false;         // voices go on, silently

    // One-shots at once per source; a further one replaces the oldest.
    static constexpr size_t kMaxOneShots = 16;

    static void Describe(TypeBuilder<AudioSource>& t);

    // Makes name the current clip for the next Play; whatever is playing carries on.
    void SetClip(const std::string& name) { clip = name; }
    const std::string& clipName() const { return clip; }

    // Restarts the main voice on the current clip. Needs an active, enabled source.
    void Play();
    // Plays name once on top of everything else this source plays; the current clip stays.
    void PlayOneShot(const std::string& name, float volumeScale = 1.f);
    // Stops the main voice and every one-shot.
    void Stop();
    // The main voice or any one-shot is still sounding.
    bool isPlaying() const;
    // Seconds into the main voice's clip; 0 when it is not playing.
    double time() const;
    // Voices of this source still sounding (main and one-shots).
    size_t voiceCount() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLateTick() override;

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    float Gain(float scale) const;
    void Prune();
    void ApplySettings();  // authored fields changed since Play reach the live voices

    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace ph
