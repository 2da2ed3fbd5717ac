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

    // The folder holding the controller files (default: the built-in content/animators); clears the cache.
    void SetRootDirectory(std::string directory);
    std::string rootDirectory() const;

    // Each file is read once: the outcome, success or failure, is cached until Clear() or a new root.
    ControllerResult Load(const std::string& name);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::string root_ = DefaultRoot();
    static std::string DefaultRoot();
    std::unordered_map<std::string, ControllerResult> cache_;
};

}  // namespace ph
