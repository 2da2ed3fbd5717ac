/*
 * Drives an AudioManager and one AudioSource against the null audio device and reads the outcome
 * from the source's clip name, playing state and voice count. Music is refused while the source is
 * busy, whereas sounds add voices to it. Time passes for the clips only through scene.Frame, so
 * lengths are measured in game seconds.
 */
#include "audio/audio_manager.h"

#include "platform/audio/audio_mixer.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

// The game's own clips: "ToDay" lasts 6 s, "Jump" 0.3 s.
class AudioManagerTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        AudioMixer::Init(AudioDeviceKind::Null);
        audio = scene.NewObject("Audio")->AddComponent<AudioManager>();
        source = scene.NewObject("Speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        // The scene goes first, so the audio components are taken down while the mixer is still
        // running.
        scene.Clear(false);
        AudioMixer::Shutdown();
    }

    Scene scene;
    AudioManager* audio = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioManagerTest, MusicStartsOnlyOnASilentSourceAndOnlyWhenSwitchedOn) {
    // Neither 0 nor 2 counts as on, and a refused request leaves the clip name untouched.
    for (int off : {0, 2}) {
        audio->music = off;
        audio->PlayMusic(source, "ToDay");
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->clipName(), "");
    }
    audio->music = 1;
    audio->PlayMusic(source, "ToDay");
    EXPECT_EQ(source->clipName(), "ToDay");
    EXPECT_TRUE(source->isPlaying());

    // Asked every frame, the night music waits for the day music to end.
    float waited = 0.f;
    // Requests made while the day music plays change nothing. Its 6 seconds take 24 frames of 0.25
    // s, and the upper bound of 6.5 allows two more for the switch. The 10 second cap ends the
    // loop if the music never stops.
    while (source->clipName() == "ToDay" && waited < 10.f) {
        audio->PlayMusic(source, "NightBGM");
        scene.Frame(0.25f);
        waited += 0.25f;
    }
    EXPECT_GE(waited, 6.f);
    EXPECT_LE(waited, 6.5f);
    EXPECT_EQ(source->clipName(), "NightBGM");
    EXPECT_TRUE(source->isPlaying());

    audio->PlayMusic(nullptr, "ToDay");  // no source, nothing to do
}

TEST_F(AudioManagerTest, SoundsPlayOnTopOfEachOtherOnlyWhenSwitchedOn) {
    audio->PlayMusic(source, "ToDay");
    audio->PlaySound(source, "Jump");
    audio->PlaySound(source, "Jump");
    EXPECT_EQ(source->voiceCount(), 3u);  // the music and both jumps
    // The clip name follows the latest sound, although the music's voice is still playing.
    EXPECT_EQ(source->clipName(), "Jump");

    audio->sound = 2;  // only exactly 1 is on
    audio->PlaySound(source, "Eat");
    EXPECT_EQ(source->voiceCount(), 3u);
    EXPECT_EQ(source->clipName(), "Jump");
}

TEST_F(AudioManagerTest, InstanceIsTheLatestLivingManager) {
    EXPECT_EQ(AudioManager::instance, audio);
    GameObject* second = scene.NewObject("Audio2");
    auto* newer = second->AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::instance, newer);
    EXPECT_EQ(newer->sound, 1);
    EXPECT_EQ(newer->music, 1);
    scene.Destroy(second);
    scene.Frame(0.02f);
    // The first manager is still alive, yet instance does not fall back to it: once the newest is
    // gone it stays null.
    EXPECT_EQ(AudioManager::instance, nullptr);
}

}  // namespace
}  // namespace ph
