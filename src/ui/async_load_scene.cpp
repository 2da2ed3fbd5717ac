/*
 * Drives a loading screen from a task that polls a background scene load once per frame and holds
 * the finished load until the player confirms. Load() starts the task, the task updates the bar
 * and swaps the panels, and Confirm() sets the start flag that the task reads on its next pass. A
 * failed load shows its own panel and leaves the loader ready for another Load().
 */
#include "ui/async_load_scene.h"

#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <algorithm>
#include <cmath>

namespace ph {
namespace {

// The engine's gate holds a ready load here until its activation is allowed.
constexpr float kReady = 0.9f;

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void AsyncLoadScene::Describe(TypeBuilder<AsyncLoadScene>& t) {
    t.Field("loading", &AsyncLoadScene::loading)
        .Field("loadOk", &AsyncLoadScene::loadOk)
        .Field("loadFailed", &AsyncLoadScene::loadFailed)
        .Field("progressBar", &AsyncLoadScene::progressBar)
        .Field("progressText", &AsyncLoadScene::progressText)
        .Field("delayTime", &AsyncLoadScene::delayTime);
}

void AsyncLoadScene::OnStart() {
    progress = 0.f;
    timer = Time::time();
    started_ = true;
    Show(loading, true);
    Show(loadOk, false);
    Show(loadFailed, false);
    ShowProgress();
}

// While a load is running further calls are dropped, even for another scene.
void AsyncLoadScene::Load(const std::string& sceneName) {
    if (load_) return;
    if (failed_) {
        // Another try: the screen starts over.
        failed_ = false;
        error_.clear();
        start = false;
        progress = 0.f;
        Show(loading, true);
        Show(loadFailed, false);
    }
    Debug::Log("loading scene " + sceneName);
    load_ = std::make_shared<AsyncSceneLoad>(sceneName);
    scene()->StartTask(this, AsyncLoad(load_));
}

Task AsyncLoadScene::AsyncLoad(std::shared_ptr<AsyncSceneLoad> load) {
    while (true) {
        Time::SetTimeScale(1.f);
        load->Poll(*scene());
        if (load->isDone()) break;
        // The cap makes a ready load exactly kReady, the value Confirm() tests for, and keeps the
        // bar from passing 100%.
        progress = std::min(load->progress(), kReady);
        ShowProgress();
        // Load() may run before OnStart has set the timer, so started_ is needed for the delay to
        // be measured from a real start time.
        if (started_ && load->progress() >= kReady && Time::time() - timer >= delayTime) {
            Show(loading, false);
            Show(loadOk, true);
            load->allowSceneActivation = start;
            // The switch destroys this loader with the old scene; the load must outlive its last step.
            if (start) scene()->AtEndOfFrame([keep = load] {});
        }
        co_await NextFrame{};
    }
    // A successful switch replaces this scene, loader and task included; only a failure gets here.
    failed_ = load->failed();
    // Reopens Load() for another try; the task's own pointer keeps the load alive for reading its
    // error.
    load_.reset();
    if (!failed_) co_return;
    error_ = load->error();
    start = false;
    Show(loading, false);
    Show(loadOk, false);
    Show(loadFailed, true);
}

// After a failure this closes the loader. Otherwise it counts once the load is ready, even before
// delayTime has passed; the switch then follows when the delay ends.
void AsyncLoadScene::Confirm() {
    if (failed_) {
        gameObject().SetActive(false);
        return;
    }
    if (progress < kReady) return;
    start = true;
}

bool AsyncLoadScene::OnMessage(const std::string& name, const std::string&) {
    if (name != "Confirm") return false;
    Confirm();
    return true;
}

// Scaled by kReady, so a progress of 0.45 fills half the bar and reads 50%, and 0.9 reads 100%.
void AsyncLoadScene::ShowProgress() {
    if (progressBar) progressBar->fillAmount = progress / kReady;
    if (progressText)
        progressText->text = std::to_string(static_cast<int>(std::lround(100.f * progress / kReady))) + "%";
}

}  // namespace ph
