#pragma once
// Loads a scene in the background: the file is read, its objects built and the load steps (navmesh
// bake) run one stage after another, with progress 0..1. The load then waits at the activation gate;
// once allowed, Poll switches scenes at the end of the live scene's frame: the old objects are
// destroyed (keepers stay), every creation hook of the new content runs, and its starts come before
// its first tick. A failed load reports its error and leaves the current scene running.
//
// The stages run on a worker thread, or, where there are no threads (the browser), on the main
// thread one stage per Poll, so the loading screen is drawn between them and its bar moves.
//
// Progress: reading and building 0..0.5, load steps 0.5..0.9; it holds at 0.9 until activation is
// allowed, and reads 1 once the switch is done.

#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ph {

enum class LoadThread { Worker, Main };

class AsyncSceneLoad {
public:
    // Worker on the desktop, Main in the browser; tests may run the browser's way on the desktop.
    static LoadThread DefaultThread();
    static void SetDefaultThread(LoadThread thread);

    AsyncSceneLoad(std::string nameOrPath, const TypeRegistry& registry = TypeRegistry::Global(),
                   LoadThread thread = DefaultThread());
    ~AsyncSceneLoad();
    AsyncSceneLoad(const AsyncSceneLoad&) = delete;
    AsyncSceneLoad& operator=(const AsyncSceneLoad&) = delete;

    float progress() const;
    bool allowSceneActivation = false;
    // True once switched, or failed.
    bool isDone() const { return done_; }
    bool failed() const;
    std::string error() const;

    // Call once per frame on the main thread; runs the next stage when loading on the main thread,
    // and schedules the switch on `live` when ready and allowed.
    void Poll(Scene& live);

private:
    // Runs the next stage; false once none is left (or one failed).
    bool RunStage();
    void Finish(Status result);

    std::string path_;
    const TypeRegistry& registry_;
    LoadThread thread_;
    std::unique_ptr<Scene> staging_;
    std::vector<LoadSteps::Named> steps_;
    size_t stage_ = 0;  // 0: read and build; then the load steps
    std::string timings_;
    std::chrono::steady_clock::time_point began_;
    std::thread worker_;
    std::atomic<float> progress_{0.f};
    std::atomic<bool> built_{false};
    mutable std::mutex mutex_;
    Status result_;
    bool done_ = false;
    bool switchScheduled_ = false;
    int polls_ = 0;
};

}  // namespace ph
