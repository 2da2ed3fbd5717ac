#pragma once
// Loads a scene in the background: the file is read, its objects built and the load steps (navmesh
// bake) run on a worker thread, with progress 0..1. The load then waits at the activation gate; once
// allowed, Poll switches scenes at the end of the live scene's frame: the old objects are destroyed
// (keepers stay), every creation hook of the new content runs, and its starts come before its first
// tick. A failed load reports its error and leaves the current scene running.
//
// Progress: reading and building 0..0.5, load steps 0.5..0.9; it holds at 0.9 until activation is
// allowed, and reads 1 once the switch is done.

#include "platform/content/scene_loader.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ph {

class AsyncSceneLoad {
public:
    AsyncSceneLoad(std::string nameOrPath, const TypeRegistry& registry = TypeRegistry::Global());
    ~AsyncSceneLoad();
    AsyncSceneLoad(const AsyncSceneLoad&) = delete;
    AsyncSceneLoad& operator=(const AsyncSceneLoad&) = delete;

    float progress() const;
    bool allowSceneActivation = false;
    // True once switched, or failed.
    bool isDone() const { return done_; }
    bool failed() const;
    std::string error() const;

    // Call once per frame on the main thread; schedules the switch on `live` when ready and allowed.
    void Poll(Scene& live);

private:
    void Work();

    std::string path_;
    const TypeRegistry& registry_;
    std::unique_ptr<Scene> staging_;
    std::thread worker_;
    std::atomic<float> progress_{0.f};
    std::atomic<bool> built_{false};
    mutable std::mutex mutex_;
    Status result_;
    bool done_ = false;
    bool switchScheduled_ = false;
    int polls_ = 0;  // the browser build loads on the main thread (see Poll)
};

}  // namespace ph
