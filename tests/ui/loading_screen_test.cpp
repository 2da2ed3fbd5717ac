// The loading screen: the next scene replaces the current one only once ready, past the delay and
// confirmed; a failed load keeps the current scene; the tips rotate and carry over between screens.
#include "app/engine_registration.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/text.h"
#include "ui/async_load_scene.h"
#include "ui/load_scene_ui.h"
#include "ui/tips_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace ph {
namespace {

constexpr float kDt = 1.f / 60.f;

class LoadingScreenTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterAllComponents(TypeRegistry::Global());
        SetContentRoot(PESTHOUSE_CONTENT_DIR);
        LoadSteps::Clear();
    }
    void SetUp() override {
        Time::Reset();
        AudioMixer::Init(AudioDeviceKind::Null);
        TipsText::ClearAll();
        dir = std::filesystem::temp_directory_path() / ("ph_loading_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        Write("Next.json", R"({"name": "Next", "objects": [{"name": "InNext"}]})");
        Write("Broken.json",
              R"({"name": "Broken", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
        // The current scene: a loading screen as the menu and the game scenes author it.
        const Status r = SceneLoader::LoadAndSwitch(Write("Here.json", R"({"name": "Here", "objects": [
            {"name": "InHere"},
            {"template": "UI/LoadSceneUI", "name": "LoadSceneUI", "active": false}]})"),
                                                    scene);
        ASSERT_TRUE(r.ok()) << r.message();
        screen = scene.FindIncludingInactive("LoadSceneUI");
        ASSERT_NE(screen, nullptr);
        loader = screen->GetComponent<AsyncLoadScene>();
        loader->delayTime = 1.f;
        scene.Frame(kDt);
    }
    void TearDown() override {
        scene.Clear(false);
        std::filesystem::remove_all(dir);
        Time::SetTimeScale(1.f);
        AudioMixer::Shutdown();
    }
    std::string Write(const std::string& name, const std::string& json) {
        std::ofstream((dir / name).string()) << json;
        return (dir / name).string();
    }
    void Open(const std::string& sceneFile) {
        screen->SetActive(true);
        loader->Load((dir / sceneFile).string());
    }
    // Frames (with a little real time for the loading thread) until done holds; false after 10 s.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            scene.Frame(kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool Shown(const char* child) const {
        GameObject* o = scene.FindByPath("LoadSceneUI/" + std::string(child));
        return o && o->activeInHierarchy();
    }
    bool InNext() const { return scene.Find("InNext") != nullptr; }

    std::filesystem::path dir;
    Scene scene;
    GameObject* screen = nullptr;
    AsyncLoadScene* loader = nullptr;
};

TEST_F(LoadingScreenTest, TheSceneSwitchesOnlyOnceReadyPastTheDelayAndConfirmed) {
    Open("Next.json");
    const float opened = Time::time();
    loader->Confirm();  // before the load is ready: ignored
    EXPECT_FALSE(loader->start);
    // The load is ready long before the delay; the prompt waits for the delay.
    ASSERT_TRUE(FramesUntil([&] { return loader->progress >= 0.9f; }));
    ASSERT_TRUE(FramesUntil([&] { return Shown("LoadOk"); }));
    EXPECT_GE(Time::time() - opened, loader->delayTime - 2 * kDt);
    EXPECT_FALSE(Shown("Loading"));
    // Ready and shown, but not confirmed: the current scene stays however long the player waits.
    for (int i = 0; i < 120; ++i) scene.Frame(kDt);
    EXPECT_FALSE(InNext());
    EXPECT_NE(scene.Find("InHere"), nullptr);
    loader->Confirm();
    EXPECT_TRUE(loader->start);
    ASSERT_TRUE(FramesUntil([&] { return InNext(); }));
    EXPECT_EQ(scene.Find("InHere"), nullptr);
    EXPECT_EQ(scene.name(), "Next");
}

TEST_F(LoadingScreenTest, AConfirmGivenOnceReadyIsRememberedUntilTheDelayHasPassed) {
    loader->delayTime = 3.f;
    Open("Next.json");
    ASSERT_TRUE(FramesUntil([&] { return loader->progress >= 0.9f; }));
    loader->Confirm();
    EXPECT_TRUE(loader->start);
    EXPECT_FALSE(Shown("LoadOk"));
    scene.Frame(kDt);
    EXPECT_FALSE(InNext());  // the delay still runs
    ASSERT_TRUE(FramesUntil([&] { return InNext(); }));
    EXPECT_GE(Time::time(), 3.f - 2 * kDt);
}

TEST_F(LoadingScreenTest, AFailedLoadKeepsTheCurrentSceneAndSaysSo) {
    for (const char* file : {"Broken.json", "Missing.json"}) {
        SCOPED_TRACE(file);
        Debug::ClearRecent();
        Open(file);
        ASSERT_TRUE(FramesUntil([&] { return loader->failed(); }));
        EXPECT_NE(scene.Find("InHere"), nullptr);
        EXPECT_EQ(scene.name(), "Here");
        EXPECT_TRUE(Shown("LoadFailed"));
        EXPECT_FALSE(Shown("Loading"));
        EXPECT_FALSE(Shown("LoadOk"));
        EXPECT_NE(loader->error().find(file), std::string::npos) << loader->error();
        bool logged = false;
        for (const std::string& line : Debug::RecentLines())
            logged |= line.find("scene load failed") != std::string::npos;
        EXPECT_TRUE(logged);
        // Confirming the notice closes the screen: back where the player was.
        loader->Confirm();
        EXPECT_FALSE(screen->activeSelf());
        for (int i = 0; i < 10; ++i) scene.Frame(kDt);
        EXPECT_NE(scene.Find("InHere"), nullptr);
    }
    // And the next try loads.
    Open("Next.json");
    ASSERT_TRUE(FramesUntil([&] { return Shown("LoadOk"); }));
    loader->Confirm();
    ASSERT_TRUE(FramesUntil([&] { return InNext(); }));
}

TEST_F(LoadingScreenTest, TimeRunsWhileItLoadsEvenIfAPauseFreezesItUnderneath) {
    Open("Next.json");
    Time::SetTimeScale(0.f);  // a pause that finished opening under the loading screen
    scene.Frame(kDt);
    EXPECT_EQ(Time::timeScale(), 1.f);
    ASSERT_TRUE(FramesUntil([&] { return Shown("LoadOk"); }));
}

TEST_F(LoadingScreenTest, TipsRotateAndTheNextScreenOfTheModeStartsWhereTheLastStopped) {
    auto* ui = screen->GetComponent<LoadSceneUI>();
    ui->SetAsset("Mode2Tips");
    TipsText* tips = TipsText::Get("Mode2Tips");
    ASSERT_NE(tips, nullptr);
    ASSERT_GE(tips->text.size(), 3u);
    const Text* shown = ui->tipsText.get();
    ASSERT_NE(shown, nullptr);
    screen->SetActive(true);
    EXPECT_EQ(shown->text, tips->text[0]);
    // showTime 3 s at 1/60 s frames: the second tip after 180 frames, the third after 360.
    for (int i = 0; i < 181; ++i) scene.Frame(kDt);
    EXPECT_EQ(shown->text, tips->text[1]);
    for (int i = 0; i < 180; ++i) scene.Frame(kDt);
    EXPECT_EQ(shown->text, tips->text[2]);
    screen->SetActive(false);
    EXPECT_EQ(tips->startIndex, 2);
    screen->SetActive(true);
    EXPECT_EQ(shown->text, tips->text[2]);
    // The other mode's tips keep their own place.
    ui->SetAsset("Mode1Tips");
    EXPECT_EQ(shown->text, TipsText::Get("Mode1Tips")->text[0]);
    EXPECT_EQ(tips->startIndex, 2);
    // Past the last tip it wraps to the first.
    ui->SetAsset("Mode2Tips");
    screen->SetActive(false);
    tips->startIndex = static_cast<int>(tips->text.size()) - 1;
    screen->SetActive(true);
    EXPECT_EQ(shown->text, tips->text.back());
    for (int i = 0; i < 181; ++i) scene.Frame(kDt);
    EXPECT_EQ(shown->text, tips->text[0]);
}

}  // namespace
}  // namespace ph
