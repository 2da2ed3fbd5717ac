#include "audio/audio_manager.h"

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

void AudioManager::OnCreate() { instance = this; }

void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace ph
