/*
 * Turns a controller name into a parsed controller, reading the file under the root on first
 * request and answering later ones from the cache. One mutex guards the root and the cache, and
 * Load takes it twice: to look up and copy the path, then to insert the outcome.
 */
#include "platform/anim/animator_controller_library.h"

#include "platform/content/content_file.h"

namespace ph {

std::string AnimatorControllerLibrary::DefaultRoot() { return PH_DEFAULT_ANIMATORS_DIR; }

AnimatorControllerLibrary& AnimatorControllerLibrary::Global() {
    static AnimatorControllerLibrary library;
    return library;
}

void AnimatorControllerLibrary::SetRootDirectory(std::string directory) {
    std::lock_guard lock(mutex_);
    root_ = std::move(directory);
    // Entries are keyed by name alone, so results from the old root would otherwise answer for the
    // new one.
    cache_.clear();
}

std::string AnimatorControllerLibrary::rootDirectory() const {
    std::lock_guard lock(mutex_);
    return root_;
}

ControllerResult AnimatorControllerLibrary::Load(const std::string& name) {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(name); it != cache_.end()) return it->second;
        path = root_ + "/" + name + ".json";
    }
    // A ".." anywhere is refused, so "a..b" fails too, while "a/b" passes. This error returns
    // before the insert and is not cached.
    if (name.empty() || name.find("..") != std::string::npos)
        return Status::Error(path + ": /: not a controller name: \"" + name + "\"");
    // Read and parse outside the lock: two threads racing on one name both parse, the first insert wins.
    const Result<std::string> text = content::ReadFile(path);
    ControllerResult result = text.ok() ? ParseAnimatorController(*text, path, name)
                                        : ControllerResult(Status::Error(text.message()));
    std::lock_guard lock(mutex_);
    return cache_.try_emplace(name, std::move(result)).first->second;
}

void AnimatorControllerLibrary::Clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

}  // namespace ph
