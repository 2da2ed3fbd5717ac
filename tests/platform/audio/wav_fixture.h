#pragma once
// Test helpers: WAV bytes with any header values, and a scratch sound directory.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ph::test {

struct WavSpec {
    uint16_t format = 1;  // PCM
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::vector<int16_t> samples;
    bool openDataSize = false;  // data size written as 0xFFFFFFFF, like a streaming writer
    std::string extraChunk;     // payload of a "LIST" chunk placed before the data
};

inline void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

inline std::vector<uint8_t> MakeWav(const WavSpec& w) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    Put(body, 16, 4);
    Put(body, w.format, 2);
    Put(body, w.channels, 2);
    Put(body, w.rate, 4);
    Put(body, w.rate * w.channels * w.bits / 8, 4);
    Put(body, w.channels * w.bits / 8, 2);
    Put(body, w.bits, 2);
    if (!w.extraChunk.empty()) {
        PutTag(body, "LIST");
        Put(body, static_cast<uint32_t>(w.extraChunk.size()), 4);
        body.insert(body.end(), w.extraChunk.begin(), w.extraChunk.end());
        if (w.extraChunk.size() % 2) body.push_back(0);
    }
    PutTag(body, "data");
    Put(body, w.openDataSize ? 0xFFFFFFFFu : static_cast<uint32_t>(w.samples.size() * 2), 4);
    for (int16_t s : w.samples) Put(body, static_cast<uint16_t>(s), 2);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A mono 22050 Hz clip of `seconds` holding one constant sample value.
inline WavSpec ConstantClip(double seconds, int16_t value = 8000) {
    WavSpec w;
    w.samples.assign(static_cast<size_t>(seconds * 22050 + 0.5), value);
    return w;
}

// A fresh directory under the system temp folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("ph_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path_;
};

}  // namespace ph::test
