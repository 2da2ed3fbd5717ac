#include "platform/content/async_scene_load.h"

#include "platform/content/content_paths.h"
#include "platform/content/load_steps.h"
#include "platform/scene/debug_log.h"

#include <algorithm>

namespace ph {

AsyncSceneLoad::AsyncSceneLoad(std::string nameOrPath, const TypeRegistry& registry)
    : path_(ContentPaths::ScenePath(nameOrPath)), registry_(registry), staging_(std::make_unique<Scene>()) {
#ifndef __EMSCRIPTEN__
    worker_ = std::thread([this] { Work(); });
#endif
}

AsyncSceneLoad::~AsyncSceneLoad() {
    if (worker_.joinable()) worker_.join();
}

void AsyncSceneLoad::Work() {
    progress_ = 0.05f;
    Status r = SceneLoader(registry_).LoadFile(path_, *staging_);
    progress_ = 0.5f;
    if (r.ok()) {
        r = LoadSteps::RunAll(*staging_,
                              [this](float p) { progress_ = 0.5f + 0.4f * std::clamp(p, 0.f, 1.f); });
        // A step's error (the navmesh bake) says what failed; this says in which scene.
        if (!r.ok()) r = Status::Error(path_ + ": " + r.message());
    }
    {
        std::lock_guard lock(mutex_);
        result_ = r;
    }
    if (r.ok()) progress_ = 0.9f;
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
#ifdef __EMSCRIPTEN__
    // The browser build has no threads (they would need cross-origin isolation from the web host):
    // the load runs here, on the second poll, so the loading screen has been drawn once before.
    if (!built_ && !done_ && ++polls_ >= 2) Work();
#endif
    if (done_ || switchScheduled_ || !built_) return;
    if (worker_.joinable()) worker_.join();
    if (failed()) {
        Debug::LogError("scene load failed: " + error());
        done_ = true;
        return;
    }
    if (!allowSceneActivation) return;
    switchScheduled_ = true;
    live.AtEndOfFrame([this, &live] {
        live.Clear(true);
        live.SetName(staging_->name());
        live.Adopt(*staging_);
        progress_ = 1.f;
        done_ = true;
    });
}

}  // namespace ph
