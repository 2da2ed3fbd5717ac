#pragma once
// The one place the game plays audio through: named clips on an audio source the caller owns,
// behind a sound switch and a music switch. The switches live in memory only, so every program
// start begins with both on.

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <string>

namespace ph {

class AudioManager : public Component {
public:
    // The most recently created audio manager; null when none lives.
    static inline AudioManager* instance = nullptr;

    // 1 = on; any other value is off (the menu buttons write 0 or 1).
    int sound = 1;
    int music = 1;

    static void Describe(TypeBuilder<AudioManager>& t);

    // Starts clip `name` on musicPlayer unless music is off or the source is already playing, so a
    // caller may ask every frame and the music starts whenever the source falls silent. Looping is
    // the source's own setting. A null source is ignored.
    void PlayMusic(AudioSource* musicPlayer, const std::string& name) const;
    // Plays clip `name` once on top of whatever soundPlayer plays, unless sound is off.
    void PlaySound(AudioSource* soundPlayer, const std::string& name) const;

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace ph
