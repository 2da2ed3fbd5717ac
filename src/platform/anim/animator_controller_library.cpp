#include "platform/anim/animator_controller_library.h"

#include <fstream>
#include <sstream>

namespace ph {

AnimatorControllerLibrary& AnimatorControllerLibrary::Global() {
    static AnimatorControllerLibrary library;
    return library;
}

void AnimatorControllerLibrary::SetRootDirectory(std::string directory) {
    std::lock_guard lock(mutex_);
    root_ = std::move(directory);
    cache_.clear();
}

std::string AnimatorControllerLibrary::rootDirectory() const {
    std::lock_guard lock(mutex_);
    return root_;
}

ControllerLoadResult AnimatorControllerLibrary::Load(const std::string& name) {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(name); it != cache_.end()) return {it->second, {}};
        path = root_ + "/" + name + ".json";
    }
    ControllerLoadResult result;
    if (name.empty() || name.find("..") != std::string::npos) {
        result.error = path + ": /: not a controller name: \"" + name + "\"";
        return result;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        result.error = path + ": /: cannot open the controller file";
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Parse outside the lock: two threads racing on one name both parse, the first insert wins.
    result = ParseAnimatorController(text.str(), path, name);
    if (!result.ok()) return result;
    std::lock_guard lock(mutex_);
    return {cache_.try_emplace(name, result.controller).first->second, {}};
}

void AnimatorControllerLibrary::Clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

}  // namespace ph
