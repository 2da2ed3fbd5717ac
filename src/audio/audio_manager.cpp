#include "audio/audio_manager.h"

#include "platform/scene/scene.h"

namespace ph {

void AudioManager::Describe(TypeBuilder<AudioManager>& t) {
    t.Field("sound", &AudioManager::sound).Field("music", &AudioManager::music);
}

void AudioManager::PlayMusic(AudioSource* musicPlayer, const std::string& name) const {
    if (music != 1 || !musicPlayer) return;
    if (musicPlayer->isPlaying()) return;
    musicPlayer->SetClip(name);
    musicPlayer->Play();
}

void AudioManager::PlaySound(AudioSource* soundPlayer, const std::string& name) const {
    if (sound != 1 || !soundPlayer) return;
    soundPlayer->SetClip(name);
    soundPlayer->PlayOneShot(name);
}

void AudioManager::OnCreate() {
    // The manager kept across scene loads (the menu's) holds the switches the player set. A scene that
    // brings its own, so that it also runs when started directly, gives way to it: managers never
    // pile up and the switches survive every load.
    if (instance && instance != this && instance->gameObject().keepAcrossLoads()) {
        scene()->Destroy(&gameObject());
        return;
    }
    instance = this;
}

void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace ph
