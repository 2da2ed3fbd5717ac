#include "platform/audio/clip_store.h"

#include "platform/scene/debug_log.h"

#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace ph {
namespace {

struct Store {
    std::string directory = PH_DEFAULT_SOUNDS_DIR;
    // A null entry remembers a failed name, so it is logged and looked for once.
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
};

Store& TheStore() {
    static Store store;
    return store;
}

bool SafeName(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::shared_ptr<const AudioClip> LoadFile(const std::string& name, const std::string& directory) {
    if (!SafeName(name)) {
        Debug::LogWarning("sound \"" + name + "\": not a clip name");
        return nullptr;
    }
    const std::string path = directory + "/" + name + ".wav";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Debug::Log("sound \"" + name + "\": no clip at " + path);
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    WavResult result = ParseWav(name, bytes);
    if (!result.ok()) {
        Debug::LogWarning(result.error + " (" + path + ")");
        return nullptr;
    }
    return result.clip;
}

}  // namespace

std::shared_ptr<const AudioClip> ClipStore::Load(const std::string& name) {
    if (name.empty()) return nullptr;  // "no clip" is not a failure worth a log line
    Store& store = TheStore();
    if (auto it = store.clips.find(name); it != store.clips.end()) return it->second;
    auto clip = LoadFile(name, store.directory);
    store.clips.emplace(name, clip);
    return clip;
}

void ClipStore::SetDirectory(std::string directory) {
    TheStore().directory = std::move(directory);
    Clear();
}

const std::string& ClipStore::directory() { return TheStore().directory; }

void ClipStore::Clear() { TheStore().clips.clear(); }

}  // namespace ph
