// From the title screen into a game and back, by touches on the real menu and the real game scenes:
// a new game, a save, the way back to the menu, and a continue that finds the game as saved.
#include "app/engine_registration.h"
#include "audio/audio_manager.h"
#include "core/game_load.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "core/save_game.h"
#include "humans/human_character.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"
#include "platform/host/test_host.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/prefs/preferences.h"
#include "platform/render/screen.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "ui/async_load_scene.h"
#include "ui/game_play_ui_manager.h"
#include "ui/main_menu_ui_manager.h"
#include "ui/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

namespace ph {
namespace {

constexpr float kDt = 1.f / 60.f;
const std::string kPausePanel = "GamePlayUIManager/GamePauseUI/Panel";

class MenuRoundTrip : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterAllComponents(TypeRegistry::Global());
        SetContentRoot(PESTHOUSE_CONTENT_DIR);
        LoadSteps::Clear();
        InstallLoadSteps();
    }
    static void TearDownTestSuite() { LoadSteps::Clear(); }
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Screen::SetSize(1920, 1080);
        AudioMixer::Init(AudioDeviceKind::Null);
        Preferences::Global().DeleteAll();
        HostBridge::SetCurrent(&host);
        const Status r = SceneLoader::LoadAndSwitch("MainMenu", scene);
        ASSERT_TRUE(r.ok()) << r.message();
        Frames(2);
    }
    void TearDown() override {
        scene.Clear(false);
        HostBridge::SetCurrent(nullptr);
        Preferences::Global().DeleteAll();
        GameLoad::loadGame = false;
        GameModeState::gameMode = GameMode::Mosquito;
        AsyncSceneLoad::SetDefaultThread(LoadThread::Worker);
        Time::SetTimeScale(1.f);
        Input::Reset();
        AudioMixer::Shutdown();
    }

    void Frame() {
        scene.Frame(kDt);
        Input::BeginFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames (with real time for the loading thread) until done holds; false after about 20 s.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 4000; ++i) {
            if (done()) return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool Shown(const std::string& path) const {
        GameObject* o = scene.FindByPath(path);
        return o && o->activeInHierarchy();
    }
    // A finger down and up on the middle of the control, which must be the topmost thing there.
    void Tap(const std::string& path) {
        SCOPED_TRACE("tap " + path);
        Frame();  // the event system hit-tests against the layout of its last frame
        GameObject* o = scene.FindByPath(path);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->activeInHierarchy());
        const auto corners = o->GetComponent<RectTransform>()->worldCorners();
        const Vec2 at = Vec2(corners[0] + corners[2]) * 0.5f;
        GameObject* hit = scene.GetSystem<EventSystem>()->RaycastAt(at);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == o || hit->transform().IsChildOf(o->transform())) << "covered by " << hit->name();
        Input::TouchDown(1, at);
        Frame();
        Input::TouchUp(1, at);
        Frame();
    }
    size_t AudioManagers() {
        size_t n = 0;
        scene.ForEachLiveComponent([&](Component& c) { n += dynamic_cast<AudioManager*>(&c) != nullptr; });
        return n;
    }
    // From the title screen: start, the mode's button, and (if asked) the dialog's choice.
    void ChooseMode(int mode, const char* dialogChoice = nullptr) {
        ASSERT_EQ(scene.name(), "MainMenu");
        Tap("MenuCanvas/MainMenuUI/StartGame");
        ASSERT_TRUE(FramesUntil([&] { return Shown("MenuCanvas/ModeSelectUI"); }));
        EXPECT_FALSE(Shown("MenuCanvas/MainMenuUI"));
        Tap("MenuCanvas/ModeSelectUI/Mode" + std::to_string(mode));
        EXPECT_EQ(ModeNumber(GameModeState::gameMode), mode);
        EXPECT_EQ(Shown("MenuCanvas/ModeSelectUI/ConfirmTipUI"), dialogChoice != nullptr);
        if (dialogChoice) Tap(std::string("MenuCanvas/ModeSelectUI/ConfirmTipUI/Panel/") + dialogChoice);
    }
    // Through the loading screen of the current scene into the next one.
    void ThroughLoadingScreen(const std::string& next) {
        ASSERT_TRUE(FramesUntil([&] { return Shown("LoadSceneUI/LoadOk"); }));
        EXPECT_NE(scene.FindByPath("LoadSceneUI/Tips/TipsText")->GetComponent<Text>()->text, "");
        Tap("LoadSceneUI/LoadOk");
        ASSERT_TRUE(FramesUntil([&] { return scene.name() == next; }));
        Frames(2);  // starts, then the first frame tick (a pending load)
    }
    // The HUD's pause button, then frames until the opened panel has stopped time.
    void PauseAndWait() {
        Tap("GamePlayUIManager/GamePlayUI/Pause");
        ASSERT_TRUE(FramesUntil([&] { return Time::timeScale() == 0.f; }));
        EXPECT_TRUE(Shown(kPausePanel));
    }
    // Back to the title screen the way the pause panel's main-menu button goes.
    void BackToMenu() {
        PauseAndWait();
        Tap(kPausePanel + "/MainMenu");
        EXPECT_EQ(Time::timeScale(), 1.f);
        ThroughLoadingScreen("MainMenu");
    }

    Scene scene;
    TestHost host;
};

struct Game {
    Vec3 position;
    Quat rotation;
    int hp, maxHp, day, hour;
    float minute, bodySize;
    Vec3 woman;
    int manHp;
};

Game Read() {
    GameManager& gm = *GameManager::instance;
    const Transform& t = gm.player->transform();
    const PlayerManager& pm = *PlayerManager::instance;
    return {t.position(),
            t.rotation(),
            pm.hp(),
            pm.maxHp,
            gm.day,
            gm.hour,
            static_cast<float>(gm.minute),
            pm.bodySize,
            gm.woman->transform().position(),
            gm.man->GetComponent<HumanCharacter>()->hp()};
}

TEST_F(MenuRoundTrip, NewGameSaveMenuAndContinueFindTheGameAsSaved) {
    // The switches set on the title screen hold in every later scene.
    Tap("MenuCanvas/MainMenuUI/Sound");
    ASSERT_NE(AudioManager::instance, nullptr);
    EXPECT_EQ(AudioManager::instance->sound, 0);

    ChooseMode(1);
    ThroughLoadingScreen("GameMode1");
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_EQ(AudioManagers(), 1u);
    EXPECT_EQ(AudioManager::instance->sound, 0);

    // A while of play, then the state a save must bring back.
    Frames(120);
    GameManager& gm = *GameManager::instance;
    gm.player->transform().SetPositionAndRotation(Vec3(-0.6f, 0.f, -1.4f),
                                                  glm::angleAxis(1.1f, Vec3(0, 1, 0)));
    PlayerManager::instance->maxHp = 12;
    PlayerManager::instance->SetHp(8);
    PlayerManager::instance->bodySize = 1.3f;
    gm.day = 2, gm.hour = 20, gm.minute = 12.5f;  // the girl's bedtime
    gm.man->GetComponent<HumanCharacter>()->SetHp(55);
    gm.girl->GetComponent<HumanCharacter>()->human().ChangeToSleepFBX();
    // Pause, and resume: time stops once the panel has opened, and runs again.
    PauseAndWait();
    Tap(kPausePanel + "/Resume");
    EXPECT_EQ(Time::timeScale(), 1.f);
    // Pause, save: the game goes on at once. Time stands still while the panel is open, so the game
    // read there is the one saved.
    PauseAndWait();
    const Game saved = Read();
    Tap(kPausePanel + "/SaveGame");
    EXPECT_EQ(Time::timeScale(), 1.f);
    ASSERT_TRUE(SaveGame::HasGameSave(1));
    EXPECT_TRUE(Shown("GamePlayUIManager/GamePlayUI"));
    // Pause, main menu: through the loading screen, time running.
    PauseAndWait();
    Tap(kPausePanel + "/MainMenu");
    EXPECT_EQ(Time::timeScale(), 1.f);
    ThroughLoadingScreen("MainMenu");
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(AudioManagers(), 1u);
    EXPECT_EQ(AudioManager::instance->sound, 0);
    EXPECT_EQ(GameManager::instance, nullptr);

    // The dialog's back control leads back to the choice of mode and keeps the save.
    ChooseMode(1, "Back");
    EXPECT_FALSE(Shown("MenuCanvas/ModeSelectUI/ConfirmTipUI"));
    EXPECT_TRUE(Shown("MenuCanvas/ModeSelectUI"));
    Frames(30);
    EXPECT_EQ(scene.name(), "MainMenu");
    EXPECT_FALSE(Shown("LoadSceneUI"));
    EXPECT_TRUE(SaveGame::HasGameSave(1));
    Tap("MenuCanvas/ModeSelectUI/Back");
    ASSERT_TRUE(Shown("MenuCanvas/MainMenuUI"));

    ChooseMode(1, "Continue");
    ThroughLoadingScreen("GameMode1");
    const Game got = Read();
    EXPECT_LT(glm::distance(got.position, saved.position), 0.05f);  // a few frames of gravity and settling
    EXPECT_GT(std::fabs(glm::dot(got.rotation, saved.rotation)), 0.99f);
    EXPECT_EQ(got.maxHp, 12);
    EXPECT_EQ(got.hp, 8);
    EXPECT_FLOAT_EQ(got.bodySize, 1.3f);
    EXPECT_EQ(got.day, 2);
    EXPECT_EQ(got.hour, 20);
    EXPECT_NEAR(got.minute, saved.minute, 3 * kDt + 1e-4f);
    EXPECT_LT(glm::distance(got.woman, saved.woman), 0.3f);
    EXPECT_EQ(got.manHp, 55);
    EXPECT_TRUE(GameManager::instance->girl->GetComponent<HumanCharacter>()->human().sleep);

    // A new game clears the marker only, and starts from the scene's start.
    BackToMenu();
    ChooseMode(1, "NewGame");
    EXPECT_FALSE(SaveGame::HasGameSave(1));
    EXPECT_TRUE(Preferences::Global().HasKey(SaveGame::Key(1, "PlayerAxisX")));
    ThroughLoadingScreen("GameMode1");
    EXPECT_GT(glm::distance(Read().position, saved.position), 0.5f);
    EXPECT_EQ(GameManager::instance->day, 1);
    EXPECT_EQ(AudioManagers(), 1u);
}

TEST_F(MenuRoundTrip, TheMosquitosContinueBringsBackItsLevelBloodAndSpeed) {
    // Mode 2 is covered until the advert that unlocks it has been watched.
    Tap("MenuCanvas/MainMenuUI/StartGame");
    ASSERT_TRUE(FramesUntil([&] { return Shown("MenuCanvas/ModeSelectUI"); }));
    Tap("MenuCanvas/ModeSelectUI/LockMode2");
    ASSERT_EQ(host.CallsOf("GameVideo1").size(), 1u);
    ASSERT_TRUE(host.Deliver("AndroidObj", "AdSuccessCallBack", "1"));
    EXPECT_FALSE(Shown("MenuCanvas/ModeSelectUI/LockMode2"));
    Tap("MenuCanvas/ModeSelectUI/Back");
    ASSERT_TRUE(FramesUntil([&] { return Shown("MenuCanvas/MainMenuUI"); }));
    ChooseMode(2);
    ThroughLoadingScreen("GameMode2");
    Frames(60);
    PlayerManager& pm = *PlayerManager::instance;
    pm.ChangeFBX(1);
    pm.smokingWomanCount = 2;
    pm.smokingExpertCount = 1;
    pm.smokingTime = 120.f;
    GameManager::instance->player->GetComponent<PlayerController>()->forwardSpeed = 1.75f;
    GameManager::instance->day = 3;
    ASSERT_TRUE(SaveGame::GameSave(2));
    BackToMenu();
    ChooseMode(2, "Continue");
    ThroughLoadingScreen("GameMode2");
    const PlayerManager& got = *PlayerManager::instance;
    EXPECT_EQ(got.level, 1);
    EXPECT_EQ(got.smokingWomanCount, 2);
    EXPECT_EQ(got.smokingExpertCount, 1);
    EXPECT_FLOAT_EQ(got.smokingTime, 120.f);
    EXPECT_FLOAT_EQ(GameManager::instance->player->GetComponent<PlayerController>()->forwardSpeed, 1.75f);
    EXPECT_EQ(GameManager::instance->day, 3);
    // The cockroach's save was never made: its mode still asks nothing.
    EXPECT_FALSE(SaveGame::HasGameSave(1));

    // Lost: the lose screen's continue leads to the title screen through the loading screen.
    GamePlayUIManager::instance->GameLose();
    Tap("GamePlayUIManager/GameLoseUI/Continue");
    EXPECT_EQ(Time::timeScale(), 1.f);
    ThroughLoadingScreen("MainMenu");
    // Won, the same way (the win screen keeps coming while the game scene runs).
    ChooseMode(2, "Continue");
    ThroughLoadingScreen("GameMode2");
    GamePlayUIManager::instance->GameWin();
    Tap("GamePlayUIManager/GameWinUI/Continue");
    ThroughLoadingScreen("MainMenu");
    EXPECT_EQ(AudioManagers(), 1u);
}

TEST_F(MenuRoundTrip, TheBackControlTheHostButtonsAndTheMusicSwitch) {
    ASSERT_NE(MainMenuUIManager::instance, nullptr);
    AudioSource* music = MainMenuUIManager::instance->audioSource.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clipName(), "BGM");
    Tap("MenuCanvas/MainMenuUI/Music");
    EXPECT_EQ(AudioManager::instance->music, 0);
    EXPECT_FALSE(music->isPlaying());
    Tap("MenuCanvas/MainMenuUI/Music");
    EXPECT_EQ(AudioManager::instance->music, 1);
    EXPECT_TRUE(music->isPlaying());

    Tap("MenuCanvas/MainMenuUI/Corner/KeFu");
    Tap("MenuCanvas/MainMenuUI/Corner/More");
    Tap("MenuCanvas/MainMenuUI/Corner/Quit");
    ASSERT_EQ(host.calls().size(), 3u);
    EXPECT_EQ(host.calls()[0].method, "KeFu");
    EXPECT_EQ(host.calls()[1].method, "MoreGame") << "more games, from the host";
    EXPECT_EQ(host.calls()[2].method, "QuitGame");

    // The language switch: the whole screen, the button itself included, in the other language.
    const Text* start = scene.FindByPath("MenuCanvas/MainMenuUI/StartGame/Label")->GetComponent<Text>();
    const Text* language = scene.FindByPath("MenuCanvas/MainMenuUI/Language/Label")->GetComponent<Text>();
    EXPECT_EQ(start->displayed(), "开始游戏");
    Tap("MenuCanvas/MainMenuUI/Language");
    EXPECT_EQ(Texts::language(), Language::English);
    EXPECT_EQ(start->displayed(), "Start game");
    EXPECT_EQ(language->displayed(), "中文");
    Tap("MenuCanvas/MainMenuUI/Language");
    EXPECT_EQ(start->displayed(), "开始游戏");

    Tap("MenuCanvas/MainMenuUI/StartGame");
    ASSERT_TRUE(FramesUntil([&] { return Shown("MenuCanvas/ModeSelectUI"); }));
    Tap("MenuCanvas/ModeSelectUI/Back");
    EXPECT_TRUE(Shown("MenuCanvas/MainMenuUI"));
    EXPECT_FALSE(Shown("MenuCanvas/ModeSelectUI"));

    // Every button of the title, the mode selection and its dialog is a thumb's size, 150 units or
    // more, at 16:9 and at 21:9.
    const auto buttonsFitAThumb = [&](int expected) {
        for (const int width : {1920, 2340}) {
            Screen::SetSize(width, 1080);
            const float scale =
                std::sqrt(width / 1920.f);  // the menu's canvas matches width and height alike
            int buttons = 0;
            scene.ForEachLiveComponent([&](Component& c) {
                if (!dynamic_cast<Button*>(&c) || !c.gameObject().activeInHierarchy()) return;
                const RectTransform* r = c.GetComponent<RectTransform>();
                if (!r) return;
                const auto corners = r->worldCorners();
                const Vec2 extent = glm::abs(Vec2(corners[2] - corners[0]));
                EXPECT_GE(std::min(extent.x, extent.y), 150.f * scale - 0.5f)
                    << c.gameObject().name() << " at " << width;
                ++buttons;
            });
            EXPECT_EQ(buttons, expected) << "at " << width;
        }
        Screen::SetSize(1920, 1080);
    };
    buttonsFitAThumb(7);  // start, sound, music, language, service, more, quit
    Tap("MenuCanvas/MainMenuUI/StartGame");
    ASSERT_TRUE(FramesUntil([&] { return Shown("MenuCanvas/ModeSelectUI"); }));
    scene.FindByPath("MenuCanvas/ModeSelectUI/ConfirmTipUI")->SetActive(true);
    buttonsFitAThumb(7);  // two modes, the lock over mode 2, back; the dialog's continue, new game and back
}

// The browser's way (no threads): the game scene loads on the main thread a stage per frame, the
// loading screen's bar climbing through them, not one long frame from empty to full; the bake done
// there still gives the game its navmesh.
TEST_F(MenuRoundTrip, WithoutThreadsTheLoadingBarClimbsOverSeveralFramesIntoTheGame) {
    AsyncSceneLoad::SetDefaultThread(LoadThread::Main);
    ChooseMode(1);
    GameObject* fill = scene.FindByPath("LoadSceneUI/Loading/Bar/Fill");
    ASSERT_NE(fill, nullptr);
    const UiImage* bar = fill->GetComponent<UiImage>();
    std::vector<float> fills;
    ASSERT_TRUE(FramesUntil([&] {
        if (fills.empty() || fills.back() != bar->fillAmount) fills.push_back(bar->fillAmount);
        return bar->fillAmount >= 1.f;
    }));
    fills.erase(std::remove(fills.begin(), fills.end(), 0.f), fills.end());
    EXPECT_GE(fills.size(), 3u) << "the bar should stop at each stage on its way to full";
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    ThroughLoadingScreen("GameMode1");
    EXPECT_NE(SceneNavMesh(scene), nullptr);
    ASSERT_NE(GameManager::instance, nullptr);
}

}  // namespace
}  // namespace ph
