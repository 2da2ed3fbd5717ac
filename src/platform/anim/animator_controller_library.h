#pragma once
// Controllers by name from content: "<root>/<name>.json", parsed once and shared by every Animator
// that names it. Safe to use from the loader thread.

#include "platform/anim/animator_controller.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ph {

class AnimatorControllerLibrary {
public:
    // The process-wide library the Animator component loads from.
    static AnimatorControllerLibrary& Global();

    // The folder holding the controller files (default "content/animators"); clears the cache.
    void SetRootDirectory(std::string directory);
    std::string rootDirectory() const;

    // Cached after the first successful load; failures are not cached, so a fixed file loads later.
    ControllerLoadResult Load(const std::string& name);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::string root_ = "content/animators";
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache_;
};

}  // namespace ph
