/*
 * Checks the game's real sounds, not made-up ones, and the program that generates them. Both tests
 * walk the same list of clip names: one loads each clip from the content folder and judges its
 * format, length, loudness and uniqueness, the other runs the generator twice and compares the
 * files. A name added to the list therefore needs both a content file and generator output.
 */
#include "platform/audio/clip_store.h"
#include "synth/clip_list.h"
#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace ph {
namespace {

// A file that cannot be opened gives an empty vector and no error, so the caller checks for that;
// otherwise two missing files would compare as equal.
std::vector<char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every clip the game asks for exists in content/sounds, is a real, audible, distinct sound and
// is short enough to keep the content small.
TEST(GameClips, EveryNamedClipIsARealDistinctSound) {
    const std::string previous = ClipStore::directory();
    ClipStore::SetDirectory(PESTHOUSE_CONTENT_DIR "/sounds");
    std::set<std::vector<int16_t>> seen;
    double totalSeconds = 0.0;
    for (const char* name : synth::kClipNames) {
        SCOPED_TRACE(name);
        auto clip = ClipStore::Load(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_GE(clip->length(), 0.2);
        EXPECT_LE(clip->length(), 10.0);
        int peak = 0;
        // Widened to int because the magnitude of -32768 is 32768, which does not fit in 16 bits.
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Asks for a peak above a third of full scale, that is above 10922.
        EXPECT_GT(peak, 32767 / 3);
        // Inserting into a set reports false when an identical run of samples is already there.
        EXPECT_TRUE(seen.insert(clip->samples).second) << "same sound as another clip";
        totalSeconds += clip->length();
    }
    EXPECT_LT(totalSeconds, 90.0);
    ClipStore::SetDirectory(previous);
}

TEST(GameClips, SynthesiserWritesTheSameBytesEveryRun) {
    test::TempDir first, second;
    for (const auto* dir : {&first, &second}) {
        // Both paths are quoted so that a space in either survives the shell.
        const std::string command = std::string("\"") + PH_SYNTH_PATH + "\" \"" + dir->path().string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const char* name : synth::kClipNames) {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + ".wav";
        const std::vector<char> bytes = ReadBytes(first.path() / file);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ReadBytes(second.path() / file));
    }
}

}  // namespace
}  // namespace ph
