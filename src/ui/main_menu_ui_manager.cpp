/*
 * Runs the menu scene by switching whole screen objects on and off. GameModeSelect and GameMode
 * hand their change to RunTransition as a callback; the overlay plays, WaitUITranstion polls its
 * animator, and the callback runs once the overlay is hidden. GameMainMenu skips the overlay and
 * swaps the screens at once. Sound and Music write to the audio manager, then have MainMenuUI
 * redraw its faces.
 */
#include "ui/main_menu_ui_manager.h"

#include "audio/audio_manager.h"
#include "platform/host/host_bridge.h"
#include "platform/scene/scene.h"
#include "ui/async_load_scene.h"
#include "ui/main_menu_ui.h"
#include "ui/texts.h"

namespace ph {
namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void MainMenuUIManager::Describe(TypeBuilder<MainMenuUIManager>& t) {
    t.Field("mainMenuUI", &MainMenuUIManager::mainMenuUI)
        .Field("selectModeMenuUI", &MainMenuUIManager::selectModeMenuUI)
        .Field("loadSceneUI", &MainMenuUIManager::loadSceneUI)
        .Field("transitionUI", &MainMenuUIManager::transitionUI);
}

void MainMenuUIManager::OnCreate() { instance = this; }

void MainMenuUIManager::OnDestroy() {
    // Another manager may have taken the slot since; clearing it only while it still points here
    // keeps that one reachable.
    if (instance == this) instance = nullptr;
}

void MainMenuUIManager::OnStart() {
    if (transitionUI)
        if (UIAnimator* a = transitionUI->GetComponent<UIAnimator>()) animator = a->RefTo(a);
    if (AudioSource* source = GetComponent<AudioSource>()) {
        audioSource = source->RefTo(source);
        source->loop = true;
        if (AudioManager::instance) AudioManager::instance->PlayMusic(source, "BGM");
    }
}

void MainMenuUIManager::Sound() {
    AudioManager* audio = AudioManager::instance;
    if (!audio) return;
    // A value other than 1 becomes 1, so the switch ends up as 0 or 1 whatever it held before.
    audio->sound = audio->sound == 1 ? 0 : 1;
    if (MainMenuUI* ui = mainMenuUI ? mainMenuUI->GetComponent<MainMenuUI>() : nullptr) ui->ShowSwitches();
}

void MainMenuUIManager::Music() {
    AudioManager* audio = AudioManager::instance;
    if (!audio) return;
    if (audio->music == 1) {
        if (audioSource) audioSource->Stop();
        audio->music = 0;
    } else {
        // Resumes only a clip the menu started: with music off at the menu's start there is none.
        if (audioSource && !audioSource->clipName().empty()) audioSource->Play();
        audio->music = 1;
    }
    if (MainMenuUI* ui = mainMenuUI ? mainMenuUI->GetComponent<MainMenuUI>() : nullptr) ui->ShowSwitches();
}

void MainMenuUIManager::GameModeSelect() {
    RunTransition([this] {
        Show(mainMenuUI, false);
        Show(selectModeMenuUI, true);
    });
}

void MainMenuUIManager::GameMode(const std::string& loadSceneName) {
    // The name is captured by copy: the callback runs frames later, when the caller's string may
    // be gone.
    RunTransition([this, loadSceneName] {
        Show(loadSceneUI, true);
        AsyncLoadScene* loader = loadSceneUI ? loadSceneUI->GetComponent<AsyncLoadScene>() : nullptr;
        if (loader) loader->Load(loadSceneName);
    });
}

void MainMenuUIManager::GameMainMenu() {
    Show(mainMenuUI, true);
    Show(selectModeMenuUI, false);
}

void MainMenuUIManager::KeFu() { HostBridge::Current().Call("KeFu"); }

void MainMenuUIManager::QuitGame() { HostBridge::Current().Call("QuitGame"); }

void MainMenuUIManager::RunTransition(std::function<void()> then) {
    // One transition at a time: a second tap while the overlay plays would load twice.
    if (transitions_ > 0) return;
    // Showing the overlay restarts its animation from the beginning.
    Show(transitionUI, true);
    // Counted up before the task starts, because the task counts it down again when the overlay is
    // done.
    ++transitions_;
    scene()->StartTask(this, WaitUITranstion(std::move(then)));
}

Task MainMenuUIManager::WaitUITranstion(std::function<void()> then) {
    while (true) {
        const UIAnimator* a = animator.get();
        // Read before the wait and acted on after it: the overlay stays up one more frame once its
        // animation has reached the end, and with no animator the loop waits for a single frame.
        const bool done = !a || a->GetCurrentState(0).normalizedTime >= 1.f;
        co_await NextFrame{};
        if (done) break;
    }
    Show(transitionUI, false);
    // Released before the callback runs, so the callback could start a transition of its own
    // without being turned away.
    --transitions_;
    then();
}

bool MainMenuUIManager::OnMessage(const std::string& name, const std::string& arg) {
    // "GameMode" is the one message that reads arg. A known name returns true even when its call
    // did nothing, such as a second "GameModeSelect" while a transition is running.
    if (name == "GameMainMenu")
        GameMainMenu();
    else if (name == "KeFu")
        KeFu();
    else if (name == "QuitGame")
        QuitGame();
    else if (name == "GameMode")
        GameMode(arg);
    else if (name == "GameModeSelect")
        GameModeSelect();
    else if (name == "Language")
        Texts::ToggleLanguage();
    else
        return false;
    return true;
}

}  // namespace ph
