// ph_synth OUT_DIR: writes every clip the game plays as OUT_DIR/<name>.wav (16-bit PCM, mono,
// 22050 Hz). Same program, same bytes: no clock, no environment, seeded noise only.

#include "../common/generated_file.h"
#include "clip_list.h"
#include "clips.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ph::synth::Buffer;

// Low byte first, as WAV requires; bits above the sixteenth are ignored.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
// Copies exactly four characters without the terminator, which is why "fmt " needs its trailing
// space.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> EncodeWav(const Buffer& b) {
    const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is the 44-byte header less 8,
    // plus the data.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, ph::synth::kRate);
    // Bytes per second: one channel of two-byte samples gives 44100.
    Put32(out, ph::synth::kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float v : b.s) {
        // Clamping comes before scaling because a value beyond full scale would wrap to the
        // opposite sign in 16 bits. Both extremes map to 32767 in size.
        const long q = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    return ph::gen::WriteReplacing(path, [&](const std::filesystem::path& temp) {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes buffered bytes, so checking afterwards also catches a write that fails
        // only then.
        f.close();
        return !f.fail();
    });
}

}  // namespace

// Returns 2 for wrong usage and 1 if the directory or any clip failed. One bad clip doesn't stop
// the rest, so a single run reports every failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ph_synth OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    if (!ph::gen::MakeOutputDir(dir, "ph_synth")) return 1;
    int failures = 0;
    for (const char* name : ph::synth::kClipNames) {
        const ph::synth::Recipe* recipe = ph::synth::FindRecipe(name);
        if (!recipe) {
            std::fprintf(stderr, "ph_synth: no recipe for clip %s\n", name);
            ++failures;
            continue;
        }
        Buffer b = recipe->make();
        // Fading comes before normalising, because it could lower the loudest sample and leave the
        // clip under its peak. Loops skip it, as a dip at both ends would be heard at the seam.
        if (!recipe->loop) ph::synth::FadeEdges(b);
        ph::synth::Normalize(b, recipe->peak);
        const std::filesystem::path path = dir / (std::string(name) + ".wav");
        if (!WriteFile(path, EncodeWav(b))) {
            std::fprintf(stderr, "ph_synth: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
