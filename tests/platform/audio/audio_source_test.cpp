/*
 * Checks audio sources against the mixer without needing a sound card. Two clocks matter here:
 * AudioMixer::Update, called directly or through a scene frame, moves playback time and ends
 * voices, while AudioMixer::Mix renders samples, which is how loudness is checked. The mixer and
 * the clip store are process-wide, so the fixture starts and stops the one and points the other at
 * a temporary folder holding two constant clips. Changes to a source's public fields reach a voice
 * that is already playing at the late tick of a scene frame.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_components.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/clip_store.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace ph {
namespace {

constexpr float kFrame = 1.f / 60.f;
// About 0.244, so even three voices together, about 0.73, stay below the full scale of 1.
constexpr float kHalfLevel = 8000.f / 32768.f;  // what one voice of the test clips mixes to

// A scene with one speaker, the null device and two clips: "Half" (0.5 s) and "Short" (0.2 s).
class AudioSourceTest : public testing::Test {
protected:
    // The mixer starts first, on the null device, and the clips are written before the store is
    // pointed at their folder. The old directory is kept so that TearDown can put it back.
    void SetUp() override {
        Time::Reset();
        AudioMixer::Init(AudioDeviceKind::Null);
        previous_ = ClipStore::directory();
        dir_.Write("Half.wav", test::MakeWav(test::ConstantClip(0.5)));
        dir_.Write("Short.wav", test::MakeWav(test::ConstantClip(0.2)));
        ClipStore::SetDirectory(dir_.path().string());
        speaker_ = scene_.NewObject("Speaker");
        source_ = speaker_->AddComponent<AudioSource>();
    }
    void TearDown() override {
        AudioMixer::Shutdown();
        ClipStore::SetDirectory(previous_);
        Time::Reset();
    }
    AudioSource* NewSource(const std::string& name) {
        return scene_.NewObject(name)->AddComponent<AudioSource>();
    }
    // The level of the first mixed frame (stereo, 44.1 kHz).
    float MixedLevel() {
        std::vector<float> out(2 * 64);
        AudioMixer::Mix(out.data(), 64, 2, 44100);
        // Samples are interleaved, so the first one is the left channel of the first frame.
        return out[0];
    }

    test::TempDir dir_;
    std::string previous_;
    Scene scene_;
    GameObject* speaker_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, PlayingEndsAfterTheClipsLength) {
    source_->SetClip("Half");
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    // The two steps add up to 0.49 s, just short of the 0.5 s clip; the next 0.02 s carries it
    // past the end.
    AudioMixer::Update(0.25f);
    AudioMixer::Update(0.24f);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.49, 1e-6);
    AudioMixer::Update(0.02f);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(AudioMixer::activeVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, SceneFramesAdvancePlaybackOnUnscaledTimeEvenWhilePaused) {
    // A time scale of 0 is how the game pauses, and sound has to go on regardless.
    Time::SetTimeScale(0.f);
    source_->SetClip("Half");
    source_->Play();
    for (int i = 0; i < 29; ++i) scene_.Frame(kFrame);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 29.0 * kFrame, 1e-4);
    // Thirty frames make exactly 0.5 s, where rounding could decide either way, so a thirty-first
    // puts the end beyond doubt.
    scene_.Frame(kFrame);
    scene_.Frame(kFrame);
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilTheLoopFlagIsCleared) {
    source_->SetClip("Half");
    source_->loop = true;
    source_->Play();
    for (int i = 0; i < 31; ++i) AudioMixer::Update(0.1f);  // six times round and a bit
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_GE(source_->time(), 0.0);
    EXPECT_LT(source_->time(), 0.5);
    source_->loop = false;  // reaches the live voice at the next frame's late tick
    // A frame of 0.5 s is a whole clip length, so from any position the voice passes the end once
    // it no longer loops.
    scene_.Frame(0.5f);
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainVoice) {
    source_->SetClip("Half");
    source_->Play();
    source_->PlayOneShot("Short");
    AudioMixer::Update(0.05f);
    source_->PlayOneShot("Short");
    EXPECT_EQ(source_->voiceCount(), 3u);
    EXPECT_EQ(AudioMixer::activeVoiceCount(), 3u);
    EXPECT_EQ(source_->clipName(), "Half");           // a one-shot leaves the current clip alone
    EXPECT_NEAR(MixedLevel(), 3 * kHalfLevel, 1e-3);  // all three are heard at once

    // The first one-shot has now played 0.05 + 0.16 = 0.21 s of its 0.2 s, the second only 0.16 s,
    // and the main voice 0.21 s of 0.5 s.
    AudioMixer::Update(0.16f);  // the first one-shot is over, the second is not
    EXPECT_EQ(source_->voiceCount(), 2u);
    // The main voice reaches 0.51 s and the remaining one-shot 0.46 s, so both are over.
    AudioMixer::Update(0.3f);
    EXPECT_FALSE(source_->isPlaying());

    // Only the one-shots left: still playing.
    source_->PlayOneShot("Short");
    EXPECT_TRUE(source_->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceInsteadOfAddingOne) {
    source_->SetClip("Half");
    source_->Play();
    AudioMixer::Update(0.3f);
    source_->Play();
    EXPECT_EQ(source_->voiceCount(), 1u);
    EXPECT_DOUBLE_EQ(source_->time(), 0.0);
    // In all 0.75 s have passed, but only 0.45 s since the restart, so the voice is still inside
    // its clip.
    AudioMixer::Update(0.45f);
    EXPECT_TRUE(source_->isPlaying());

    // SetClip does not interrupt; the next Play takes the new clip.
    source_->SetClip("Short");
    EXPECT_TRUE(source_->isPlaying());
    source_->Play();
    // Long enough to end "Short" but not "Half", so stopping here shows that the new clip was
    // taken.
    AudioMixer::Update(0.21f);
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, VoiceLimitsDropTheOldestOneShots) {
    // Asks for four more than a source may hold; each extra one pushes out an older one, so the
    // count stays at the limit.
    for (size_t i = 0; i < AudioSource::kMaxOneShots + 4; ++i) source_->PlayOneShot("Half");
    EXPECT_EQ(source_->voiceCount(), AudioSource::kMaxOneShots);

    AudioSource* music = NewSource("Music");
    music->SetClip("Half");
    music->loop = true;
    music->Play();
    // With the full source above and the music, these four sources ask for more voices than the
    // mixer allows, so the limit across all sources comes into play.
    for (int s = 0; s < 4; ++s) {
        AudioSource* more = NewSource("Crowd" + std::to_string(s));
        for (size_t i = 0; i < AudioSource::kMaxOneShots; ++i) more->PlayOneShot("Short");
    }
    EXPECT_EQ(AudioMixer::activeVoiceCount(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(music->isPlaying());                              // looping voices are the last to go
    EXPECT_LT(source_->voiceCount(), AudioSource::kMaxOneShots);  // the oldest went first
}

TEST_F(AudioSourceTest, StoppingDisablingDeactivatingOrDestroyingSilencesEveryVoice) {
    // The ways a source can fall silent. Deactivating the parent has to reach the source through
    // the hierarchy, and destroying needs the scene, hence the captured this.
    const std::pair<const char*, std::function<void(AudioSource&)>> ways[] = {
        {"Stop", [](AudioSource& s) { s.Stop(); }},
        {"disable", [](AudioSource& s) { s.SetEnabled(false); }},
        {"deactivate parent", [](AudioSource& s) { s.transform().parent()->gameObject().SetActive(false); }},
        {"destroy", [this](AudioSource& s) { scene_.Destroy(&s.gameObject()); }},
    };
    for (const auto& [what, silence] : ways) {
        SCOPED_TRACE(what);
        GameObject* parent = scene_.NewObject("Parent");
        AudioSource* s = scene_.NewObject("Child", &parent->transform())->AddComponent<AudioSource>();
        s->SetClip("Half");
        // A looping main voice does not end by itself, so silence afterwards can come only from
        // the action under test.
        s->loop = true;
        s->Play();
        s->PlayOneShot("Short");
        s->PlayOneShot("Short");
        ASSERT_EQ(AudioMixer::activeVoiceCount(), 3u);
        silence(*s);
        scene_.Frame(0.f);  // lets a destroy happen
        // Asks the mixer and not the source, because in the destroy case the source no longer
        // exists.
        EXPECT_EQ(AudioMixer::activeVoiceCount(), 0u);
        // Clears this round's objects, and the zero-length frame carries the destruction out
        // before the next round counts voices.
        scene_.Destroy(parent);
        scene_.Frame(0.f);
    }
    // A source that is not active and enabled does not start.
    source_->SetClip("Half");
    source_->SetEnabled(false);
    source_->Play();
    source_->PlayOneShot("Short");
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, MissingClipPlaysNothingAndSaysSoOnce) {
    Debug::ClearRecent();
    source_->SetClip("NoSuchClip");
    // Six attempts in all, through both ways of playing, must produce a single log line between
    // them.
    for (int i = 0; i < 3; ++i) {
        source_->Play();
        source_->PlayOneShot("NoSuchClip");
        scene_.Frame(kFrame);
    }
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(AudioMixer::activeVoiceCount(), 0u);
    EXPECT_FLOAT_EQ(MixedLevel(), 0.f);
    const auto lines = Debug::RecentLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NoSuchClip"), std::string::npos);
}

TEST_F(AudioSourceTest, AuthoredSourcePlaysOnAwake) {
    TypeRegistry registry;
    RegisterAudioComponents(registry);
    const ComponentType* type = registry.Find("AudioSource");
    ASSERT_NE(type, nullptr);
    // These are the field names an authored scene can set, so renaming one breaks existing
    // content.
    for (const char* field : {"clip", "loop", "volume", "playOnAwake", "mute"})
        EXPECT_NE(type->fields.Find(field), nullptr) << field;

    // The loader's way: an unborn object, fields set, then birth.
    GameObject* radio = scene_.CreateObject("Radio");
    auto* s = static_cast<AudioSource*>(type->addTo(*radio));
    s->clip = "Half";
    s->playOnAwake = true;
    // Adding the component and setting its fields must not start it; playOnAwake takes effect at
    // birth, when the fields are complete.
    EXPECT_FALSE(s->isPlaying());
    scene_.Birth(*radio);
    EXPECT_TRUE(s->isPlaying());
    radio->SetActive(false);
    radio->SetActive(true);  // enabling again plays again
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteShapeWhatIsHeard) {
    struct Case {
        float volume, scale;
        bool mute;
        float level;
    };
    const Case cases[] = {{1.f, 1.f, false, kHalfLevel},
                          {0.5f, 1.f, false, 0.5f * kHalfLevel},
                          {1.f, 0.25f, false, 0.25f * kHalfLevel},
                          {1.f, 1.f, true, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "volume " << c.volume << " scale " << c.scale << " mute " << c.mute);
        // Leaves no earlier voice playing, so the level measured below comes from this case's
        // one-shot alone.
        AudioMixer::StopAll();
        source_->Stop();
        source_->volume = c.volume;
        // The voice starts unmuted even in the muted case, so the mute has to act on a voice that
        // is already live.
        source_->mute = false;
        source_->PlayOneShot("Half", c.scale);
        source_->mute = c.mute;  // changed while playing: applied at the frame's late tick
        // A frame of zero length runs the late tick without moving the clip forward.
        scene_.Frame(0.f);
        // A muted voice is silent but still counts as playing.
        EXPECT_TRUE(source_->isPlaying());
        EXPECT_NEAR(MixedLevel(), c.level, 1e-3);
    }

    // Past its end a clip mixes to silence even before game time has caught up.
    AudioMixer::StopAll();
    source_->Stop();
    source_->mute = false;
    source_->PlayOneShot("Short");
    std::vector<float> out(2 * 44100 / 4);  // 0.25 s
    // Mixes 0.25 s in one go with no Update in between, so the voice's playback time has not moved
    // and the mixer has to notice the clip's end by itself.
    AudioMixer::Mix(out.data(), 44100 / 4, 2, 44100);
    // Doubling the frame number finds its left sample: frame 4410 of 44100 per second is 0.1 s,
    // inside the 0.2 s clip, and frame 10000 is beyond it.
    EXPECT_NEAR(out[2 * 4410], kHalfLevel, 1e-3);  // at 0.1 s
    EXPECT_FLOAT_EQ(out[2 * 10000], 0.f);          // at 0.23 s
}

// The SDL output runs with SDL's dummy driver here, so it needs no sound card.
class AudioDeviceTest : public AudioSourceTest {
protected:
    void TearDown() override {
        // The mixer is shut down before the driver setting is withdrawn; left set, the variable
        // would carry over into later tests.
        AudioSourceTest::TearDown();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(AudioDeviceTest, SdlOutputKeepsTheSameTimeAsTheNullDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Replaces the null device that the base set-up started.
    AudioMixer::Init(AudioDeviceKind::Sdl);
    ASSERT_EQ(AudioMixer::deviceKind(), AudioDeviceKind::Sdl);
    source_->SetClip("Half");
    source_->Play();
    // The steps of the null device test again, with the same outcome: the end of a voice follows
    // Update and not the pace of the output.
    AudioMixer::Update(0.49f);
    EXPECT_TRUE(source_->isPlaying());
    AudioMixer::Update(0.02f);
    EXPECT_FALSE(source_->isPlaying());
    // After a shutdown the mixer reports the null device again.
    AudioMixer::Shutdown();
    EXPECT_EQ(AudioMixer::deviceKind(), AudioDeviceKind::Null);
}

TEST_F(AudioDeviceTest, NoOutputFallsBackToTheNullDevice) {
    // SDL has no driver of this name, so opening the output fails.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Debug::ClearRecent();
    AudioMixer::Init(AudioDeviceKind::Sdl);
    EXPECT_EQ(AudioMixer::deviceKind(), AudioDeviceKind::Null);
    // Stops the test on an empty log, since taking the last line of an empty list is undefined.
    ASSERT_FALSE(Debug::RecentLines().empty());
    EXPECT_NE(Debug::RecentLines().back().find("no sound output"), std::string::npos);
    source_->SetClip("Short");
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    AudioMixer::Update(0.2f);
    EXPECT_FALSE(source_->isPlaying());
}

}  // namespace
}  // namespace ph
