/*
 * Tests how WAV bytes become clips, and how the store finds, shares and refuses them. The parser
 * tests work on bytes built in memory and check either the decoded clip or the reason in the
 * error. The store tests write such bytes to a temporary folder and load them by name, without the
 * extension. The store keeps its answer for a name, good or bad, until its directory is changed,
 * which is why repeated loads return the same clip and a failure is logged once.
 */
#include "platform/audio/clip_store.h"

#include "platform/audio/audio_clip.h"
#include "platform/scene/debug_log.h"
#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ph {
namespace {

using test::MakeWav;
using test::WavSpec;

// Counts lines, not occurrences, so a line that holds the text twice still counts once.
size_t LinesMentioning(const std::string& text) {
    const auto lines = Debug::RecentLines();
    return static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

TEST(ParseWav, ReadsPcm16MonoAndStereoAcrossOtherChunks) {
    struct Case {
        uint16_t channels;
        uint32_t rate;
        std::string extraChunk;
        bool openDataSize;
    };
    // The extra chunk texts have three and five characters. RIFF pads a chunk of odd size with one
    // byte, and a reader that forgets it loses its place before the chunks that follow.
    const Case cases[] = {{1, 22050, "", false}, {2, 44100, "odd", false}, {1, 8000, "INFOx", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.channels << " ch, " << c.rate << " Hz, extra '" << c.extraChunk << "'");
        WavSpec w;
        w.channels = c.channels;
        w.rate = c.rate;
        w.extraChunk = c.extraChunk;
        w.openDataSize = c.openDataSize;
        // Includes both ends of the 16-bit range. Six samples divide evenly into six mono frames
        // or three stereo ones, so at 44100 Hz the stereo clip lasts 3 / 44100 s.
        w.samples = {1, -2, 300, -32768, 32767, 7};
        const auto r = ParseWav("Clip", MakeWav(w));
        ASSERT_TRUE(r.ok()) << r.message();
        EXPECT_EQ((*r)->channels, c.channels);
        EXPECT_EQ((*r)->sampleRate, static_cast<int>(c.rate));
        EXPECT_EQ((*r)->samples, w.samples);
        EXPECT_EQ((*r)->frameCount(), 6u / c.channels);
        EXPECT_DOUBLE_EQ((*r)->length(), (6.0 / c.channels) / c.rate);
    }
}

TEST(ParseWav, RejectsWhatItCannotPlayWithAReason) {
    // Starts from a spec with four samples and applies one change, so the refusal can be traced to
    // that change.
    auto with = [](auto change) {
        WavSpec w;
        w.samples = {1, 2, 3, 4};
        change(w);
        return MakeWav(w);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
    // Kept only to be cut: in the usual layout the format chunk ends at byte 36, so the first 30
    // bytes stop in the middle of it.
    const std::vector<uint8_t> whole = MakeWav(WavSpec{});
    const Case cases[] = {
        {"8-bit", with([](WavSpec& w) { w.bits = 8; }), "8-bit"},
        {"24-bit", with([](WavSpec& w) { w.bits = 24; }), "24-bit"},
        {"float", with([](WavSpec& w) {
             // Format 3 is floating point in the WAV standard and 2 is a form of ADPCM; both must
             // be refused by format and not misread as plain samples.
             w.format = 3;
             w.bits = 32;
         }),
         "float"},
        {"ADPCM", with([](WavSpec& w) { w.format = 2; }), "compressed"},
        {"6 channels", with([](WavSpec& w) { w.channels = 6; }), "channels"},
        {"no samples", with([](WavSpec& w) { w.samples.clear(); }), "no samples"},
        {"not a WAV", text, "RIFF"},
        {"cut in the header", std::vector<uint8_t>(whole.begin(), whole.begin() + 30), "format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = ParseWav("Bad", c.bytes);
        EXPECT_FALSE(r.ok());
        // The message has to name the clip as well as the reason, since a log line is useless
        // without knowing which sound it means.
        EXPECT_NE(r.message().find("Bad"), std::string::npos) << r.message();
        EXPECT_NE(r.message().find(c.reason), std::string::npos) << r.message();
    }
}

// Gives the store an empty folder of its own and clears the log, so that the line counts below
// belong to one test. The old directory is put back afterwards because the store is shared.
class ClipStoreTest : public testing::Test {
protected:
    void SetUp() override {
        previous_ = ClipStore::directory();
        ClipStore::SetDirectory(dir_.path().string());
        Debug::ClearRecent();
    }
    void TearDown() override { ClipStore::SetDirectory(previous_); }

    test::TempDir dir_;
    std::string previous_;
};

TEST_F(ClipStoreTest, LoadsByNameIncludingSubfoldersAndCaches) {
    dir_.Write("Tick.wav", MakeWav(test::ConstantClip(0.1)));
    dir_.Write("ui/Click.wav", MakeWav(test::ConstantClip(0.05)));
    auto tick = ClipStore::Load("Tick");
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->name, "Tick");
    // Compares the pointers and not the contents.
    EXPECT_EQ(ClipStore::Load("Tick"), tick);  // the same shared clip, not a reload
    ASSERT_NE(ClipStore::Load("ui/Click"), nullptr);

    // A new directory forgets the old clips.
    test::TempDir other;
    ClipStore::SetDirectory(other.path().string());
    EXPECT_EQ(ClipStore::Load("Tick"), nullptr);
}

TEST_F(ClipStoreTest, MissingOrUnusableClipIsNullWithOneLogLinePerName) {
    WavSpec eightBit = test::ConstantClip(0.1);
    eightBit.bits = 8;
    dir_.Write("Crackle.wav", MakeWav(eightBit));
    // Three rounds over three bad names: one with no file, one whose file cannot be decoded, and
    // one that climbs out of the folder.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ClipStore::Load("NoSuchClip"), nullptr);
        EXPECT_EQ(ClipStore::Load("Crackle"), nullptr);
        EXPECT_EQ(ClipStore::Load("../escape"), nullptr);
    }
    EXPECT_EQ(LinesMentioning("NoSuchClip"), 1u);
    EXPECT_EQ(LinesMentioning("Crackle"), 1u);
    // Together with the total of three below, this shows that the reason stands in the same line
    // as the clip's name.
    EXPECT_EQ(LinesMentioning("8-bit"), 1u);
    EXPECT_EQ(LinesMentioning("../escape"), 1u);
    EXPECT_EQ(ClipStore::Load(""), nullptr);
    EXPECT_EQ(Debug::RecentLines().size(), 3u);  // no clip asked for: nothing to say
}

}  // namespace
}  // namespace ph
