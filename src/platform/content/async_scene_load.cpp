/*
 * Loads a scene into a separate staging Scene, then swaps it into the live one at the end of a
 * frame. RunStage does one stage at a time: first the build from file, then one load step per
 * call. A worker thread repeats it until it returns false, or Poll calls it on the main thread.
 * Finish publishes the result and sets built_; Poll, which must be called repeatedly, then reports
 * a failure or schedules the switch.
 */
#include "platform/content/async_scene_load.h"

#include "platform/content/content_paths.h"
#include "platform/scene/debug_log.h"

#include <algorithm>

namespace ph {
namespace {

using Clock = std::chrono::steady_clock;

// Cuts off the fraction: 1.9 ms is shown as "1 ms".
std::string Millis(Clock::duration d) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
}

#ifdef __EMSCRIPTEN__
// The browser build has no threads (they would need cross-origin isolation from the web host).
std::atomic<LoadThread> g_defaultThread{LoadThread::Main};
#else
std::atomic<LoadThread> g_defaultThread{LoadThread::Worker};
#endif

}  // namespace

LoadThread AsyncSceneLoad::DefaultThread() { return g_defaultThread; }

void AsyncSceneLoad::SetDefaultThread(LoadThread thread) {
#ifdef __EMSCRIPTEN__
    thread = LoadThread::Main;  // there is no other
#endif
    g_defaultThread = thread;
}

AsyncSceneLoad::AsyncSceneLoad(std::string nameOrPath, const TypeRegistry& registry, LoadThread thread)
    : path_(ContentPaths::ScenePath(nameOrPath)),
      registry_(registry),
      thread_(thread),
      staging_(std::make_unique<Scene>()),
      steps_(LoadSteps::Current()),
      began_(Clock::now()) {
#ifdef __EMSCRIPTEN__
    thread_ = LoadThread::Main;  // there is no other
#endif
    // Started in the body, when every member is initialised, since the thread uses them at once.
    if (thread_ == LoadThread::Worker)
        worker_ = std::thread([this] {
            while (RunStage()) {
            }
        });
}

AsyncSceneLoad::~AsyncSceneLoad() {
    // Waits for all remaining stages, because the worker uses this object; a std::thread destroyed
    // while joinable would end the program.
    if (worker_.joinable()) worker_.join();
}

bool AsyncSceneLoad::RunStage() {
    const Clock::time_point t0 = Clock::now();
    if (stage_ == 0) {
        progress_ = 0.05f;
        const Status r = SceneLoader(registry_).LoadFile(path_, *staging_);
        timings_ = "build " + Millis(Clock::now() - t0);
        ++stage_;
        progress_ = 0.5f;
        if (!r.ok()) {
            Finish(r);
            return false;
        }
    } else {
        // Stage 0 was the build, so stage 1 runs steps_[0]. With no steps this branch is not
        // reached, and the division by n below never meets 0.
        const size_t i = stage_ - 1;
        const float n = static_cast<float>(steps_.size());
        // Below 0.9 until the whole load is done: 0.9 means ready.
        auto at = [n](float steps) { return std::min(0.5f + 0.4f * steps / n, 0.89f); };
        const Status r = LoadSteps::Run(steps_[i], *staging_, [this, i, at](float p) {
            progress_ = at(static_cast<float>(i) + std::clamp(p, 0.f, 1.f));
        });
        timings_ += ", " + steps_[i].name + " " + Millis(Clock::now() - t0);
        ++stage_;
        // A step's error (the navmesh bake) says what failed; this says in which scene.
        if (!r.ok()) {
            Finish(Status::Error(path_ + ": " + r.message()));
            return false;
        }
        // With two steps, progress goes from 0.5 to 0.7 and then to 0.89, where the cap holds back
        // the computed 0.9.
        progress_ = at(static_cast<float>(i + 1));
    }
    if (stage_ <= steps_.size()) return true;
    Finish({});
    return false;
}

void AsyncSceneLoad::Finish(Status result) {
    if (result.ok()) {
        Debug::Log("scene " + path_ + " loaded in " + Millis(Clock::now() - began_) + " (" + timings_ + ")");
        progress_ = 0.9f;
    }
    {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
    }
    // Set last, so that whoever sees built_ finds result_ already stored.
    built_ = true;
}

float AsyncSceneLoad::progress() const { return progress_; }

bool AsyncSceneLoad::failed() const {
    std::lock_guard lock(mutex_);
    return !result_.ok();
}

std::string AsyncSceneLoad::error() const {
    std::lock_guard lock(mutex_);
    return result_.message();
}

void AsyncSceneLoad::Poll(Scene& live) {
    // On the main thread: nothing on the first poll, so the loading screen has been drawn once, then
    // one stage per poll.
    if (thread_ == LoadThread::Main && !built_ && !done_ && ++polls_ >= 2) RunStage();
    // RunStage may have set built_ just above, so the poll that runs the last stage can also
    // schedule the switch. With two steps on the main thread that is the fourth poll.
    if (done_ || switchScheduled_ || !built_) return;
    if (worker_.joinable()) worker_.join();
    if (failed()) {
        Debug::LogError("scene load failed: " + error());
        done_ = true;
        return;
    }
    // The finished scene waits in staging_, and each later poll looks at the flag again.
    if (!allowSceneActivation) return;
    // Keeps later polls from scheduling a second switch before this one has run.
    switchScheduled_ = true;
    // The callback holds this and live by reference, so both must still exist when the frame ends.
    live.AtEndOfFrame([this, &live] {
        const Clock::time_point t0 = Clock::now();
        live.Clear(true);
        live.SetName(staging_->name());
        live.Adopt(*staging_);
        Debug::Log("scene " + live.name() + " switched in " + Millis(Clock::now() - t0));
        progress_ = 1.f;
        done_ = true;
    });
}

}  // namespace ph
