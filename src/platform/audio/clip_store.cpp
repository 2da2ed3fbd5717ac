/*
 * Finds clips by name, reads and parses each file on first use, and keeps both successes and
 * failures in one static Store. Load fills the cache, and Check builds on it to turn a null clip
 * into a message. One mutex guards the maps and is not recursive, so a method must release it
 * before calling another that locks.
 */
#include "platform/audio/clip_store.h"

#include "platform/scene/debug_log.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ph {
namespace {

struct Store {
    // Scene loads check their clips on the loader thread while the game plays.
    std::mutex mutex;
    std::string directory = PH_DEFAULT_SOUNDS_DIR;
    // A null entry remembers a failed name, so it is logged and looked for once; errors says why.
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
    std::unordered_map<std::string, std::string> errors;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Keeps names inside the sounds directory: "ui/Click" passes, while "/Click" and "../Click" do
// not. Two dots in a row are refused anywhere, so "a..b" fails as well.
bool SafeName(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos;
}

Result<std::shared_ptr<const AudioClip>> LoadFile(const std::string& name, const std::string& directory) {
    if (!SafeName(name)) {
        Debug::LogWarning("sound \"" + name + "\": not a clip name");
        return Status::Error("sound \"" + name + "\": not a clip name");
    }
    const std::string path = directory + "/" + name + ".wav";
    // Binary mode keeps the bytes as stored; text mode may translate line endings on some
    // platforms and damage the samples.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Debug::Log("sound \"" + name + "\": no clip at " + path);
        return Status::Error("sound \"" + name + "\": no clip at " + path);
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    auto result = ParseWav(name, bytes);
    if (!result.ok()) {
        Debug::LogWarning(result.message() + " (" + path + ")");
        return Status::Error(result.message() + " (" + path + ")");
    }
    return result;
}

}  // namespace

std::shared_ptr<const AudioClip> ClipStore::Load(const std::string& name) {
    if (name.empty()) return nullptr;  // "no clip" is not a failure worth a log line
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (auto it = store.clips.find(name); it != store.clips.end()) return it->second;
    // Runs with the mutex held, so two threads asking for the same new name read the file once.
    // Other callers wait for the read to finish.
    auto loaded = LoadFile(name, store.directory);
    if (!loaded.ok()) store.errors[name] = loaded.message();
    return store.clips.emplace(name, loaded.ok() ? *loaded : nullptr).first->second;
}

Status ClipStore::Check(const std::string& name) {
    // Load has released the mutex by the time it is taken below; holding it across this call would
    // deadlock.
    if (Load(name)) return Status::Ok();
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto it = store.errors.find(name);
    // The general text serves an empty name, for which Load records no error, and a Clear that
    // came in between.
    return Status::Error(it != store.errors.end() ? it->second : "sound \"" + name + "\": no clip");
}

void ClipStore::SetDirectory(std::string directory) {
    {
        std::lock_guard lock(TheStore().mutex);
        TheStore().directory = std::move(directory);
    }
    // Called after the block above has ended, because Clear takes the same mutex.
    Clear();
}

const std::string& ClipStore::directory() { return TheStore().directory; }

void ClipStore::Clear() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Failures go too, so a name that had no file is looked for again on its next use.
    store.clips.clear();
    store.errors.clear();
}

}  // namespace ph
