#pragma once
// The loading screen's loader: loads the next scene in the background and lets it replace the
// current one only once it is ready (progress 0.9, held there by the engine's activation gate), at
// least delayTime after the loader's start, and confirmed by the player. A failed load keeps the
// current scene: the screen says so and the confirm control then closes it again.
//
// While it loads it keeps the time scale at 1, so a pause that finishes opening under the loading
// screen cannot freeze the tips and the delay.

#include "platform/content/async_scene_load.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/scene/task.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

#include <memory>
#include <string>

namespace ph {

class AsyncLoadScene : public Component {
public:
    // Authored.
    Ref<GameObject> loading;     // shown while the scene loads
    Ref<GameObject> loadOk;      // shown once it is ready: the confirm prompt
    Ref<GameObject> loadFailed;  // shown when the load failed
    Ref<UiImage> progressBar;    // filled with the progress; may be empty
    Ref<Text> progressText;      // "NN%"; may be empty
    float delayTime = 1.f;       // s of game time from the loader's start before loadOk may show

    bool start = false;    // the player has confirmed
    float timer = 0.f;     // game time of the loader's start
    float progress = 0.f;  // 0..1 as last read

    static void Describe(TypeBuilder<AsyncLoadScene>& t);

    // Starts loading the scene (by name, or a path for tests). A second call while one load runs is
    // ignored; after a failed load it tries again.
    void Load(const std::string& sceneName);
    // The player's confirm: remembered once the load is ready; after a failure it closes the screen.
    void Confirm();

    bool loadRunning() const { return load_ != nullptr; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    void OnStart() override;
    bool OnMessage(const std::string& name, const std::string& arg) override;

private:
    Task AsyncLoad(std::shared_ptr<AsyncSceneLoad> load);
    void ShowProgress();

    std::shared_ptr<AsyncSceneLoad> load_;
    bool started_ = false;
    bool failed_ = false;
    std::string error_;
};

}  // namespace ph
