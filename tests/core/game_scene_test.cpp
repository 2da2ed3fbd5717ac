// The game manager in the real game scenes, loaded as the game loads them.
#include "app/engine_registration.h"
#include "audio/game_audio_components.h"
#include "core/core_components.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "navigation/navigation_components.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render.h"
#include "platform/scene/time.h"
#include "world/world_components.h"

#include <gtest/gtest.h>

#include <string>

namespace ph {
namespace {

// Checks the shipped scenes against what the manager needs from them, so a failure here can come
// from scene data as well as from code. Global state is reset around each test.
class GameSceneTest : public testing::Test {
protected:
    // The step list is emptied before the core steps are installed, so none left by another suite
    // take part, and it is emptied again when the suite ends.
    static void SetUpTestSuite() {
        TypeRegistry& types = TypeRegistry::Global();
        RegisterAllComponents(types);
        RegisterCoreComponents(types);
        RegisterGameAudioComponents(types);
        RegisterNavigationComponents(types);
        RegisterWorldComponents(types);
        LoadSteps::Clear();
        InstallCoreLoadSteps();
    }
    static void TearDownTestSuite() { LoadSteps::Clear(); }
    void SetUp() override {
        Time::Reset();
        AudioMixer::Init(AudioDeviceKind::Null);
        GameEvent::Close();
        Preferences::Global().DeleteAll();
    }
    // The scene is cleared while the mixer still runs, and the global mode goes back to Mosquito
    // for the next test.
    void TearDown() override {
        scene.Clear(false);
        GameEvent::Close();
        Preferences::Global().DeleteAll();
        GameModeState::gameMode = GameMode::Mosquito;
        AudioMixer::Shutdown();
    }
    // Returns null when loading fails, so callers must check the result before using it. The mode
    // is set first because the manager reads it while the scene comes to life.
    GameManager* Load(int mode) {
        GameModeState::gameMode = static_cast<GameMode>(mode);  // the number the scenes and saves use
        const Status loaded = SceneLoader::LoadAndSwitch("GameMode" + std::to_string(mode), scene);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        return loaded.ok() ? GameManager::instance : nullptr;
    }

    Scene scene;
};

// Both modes are loaded in turn into the same scene, which is cleared at the end of each round.
TEST_F(GameSceneTest, BothScenesHoldEveryRouteTheSunTheLampsAndTheSky) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        GameManager* gm = Load(mode);
        ASSERT_NE(gm, nullptr);
        for (const GameManager::Route* route :
             {&gm->manPath, &gm->womanPath, &gm->girlPath, &gm->expertPath[0], &gm->expertPath[1],
              &gm->inBedroomPath, &gm->mouseInBedRoomPath, &gm->mouseInChildRoomPath,
              &gm->mouseInKitchenRoomPath}) {
            EXPECT_GE(route->size(), 4u);
            for (const Ref<Transform>& t : *route) EXPECT_TRUE(t);
        }
        EXPECT_TRUE(gm->toBedroomPath && gm->bedroomBedPath && gm->goOutHousePath);
        EXPECT_TRUE(gm->player && gm->man && gm->woman && gm->girl);
        // The expert belongs to mode 2; in mode 1 the reference is expected to be empty.
        EXPECT_EQ(static_cast<bool>(gm->expert), mode == 2);
        ASSERT_TRUE(gm->sunLight);
        EXPECT_GE(gm->houseLight.size(), 10u);
        for (const Ref<Light>& lamp : gm->houseLight) EXPECT_TRUE(lamp);
        // After one frame the scene must show daytime: sun lit, lamps dark, day sky.
        scene.Frame(1.f / 60.f);
        EXPECT_TRUE(gm->sunLight->isOn());
        EXPECT_FALSE(gm->houseLight.front()->isOn());
        TexturePtr sky = RenderSettings::Of(scene).skybox->GetTexture("_Tex");
        ASSERT_TRUE(sky);
        EXPECT_EQ(sky->name(), "generated/SkyDay");
        scene.Clear(false);
    }
}

TEST_F(GameSceneTest, EatenFoodAndKilledCreaturesComeBackAtTheirSpawnPoints) {
    GameManager* gm = Load(1);
    ASSERT_NE(gm, nullptr);
    ASSERT_FALSE(gm->foodRebirths.empty());
    ASSERT_FALSE(gm->mouseRebirths.empty());
    // References into the manager's lists, so foods shows the refilled object as soon as a frame
    // has created it.
    GameManager::FoodsPos& apple = gm->foodRebirths[0].foodsPos[0];
    GameManager::FoodsPos& mouse = gm->mouseRebirths[0].foodsPos[0];
    ASSERT_TRUE(apple.foods && mouse.foods && apple.transform && mouse.transform);
    scene.Frame(1.f / 60.f);
    scene.Destroy(apple.foods.get());
    scene.Destroy(mouse.foods.get());
    // Destroyed objects go at the end of this frame, so the points are not yet found empty here.
    scene.Frame(1.f / 60.f);
    constexpr float kFrame = 0.5f;
    scene.Frame(kFrame);  // finds both points empty
    const float emptySince = Time::time();
    // -1 means not back yet, and each time is stored once, on the first frame that shows the
    // object again.
    float appleBack = -1.f, mouseBack = -1.f;
    // The 120 s limit ends the loop if an object never returns; its time then stays -1 and the
    // checks below fail.
    while ((appleBack < 0.f || mouseBack < 0.f) && Time::time() < emptySince + 120.f) {
        scene.Frame(kFrame);
        if (appleBack < 0.f && apple.foods) appleBack = Time::time() - emptySince;
        if (mouseBack < 0.f && mouse.foods) mouseBack = Time::time() - emptySince;
    }
    // A refill can only happen on a frame, so it may come up to one frame after the point's own
    // time: for a time of 30 that is from 30 to just under 30.5 s.
    EXPECT_GE(appleBack, apple.time);
    EXPECT_LT(appleBack, apple.time + kFrame);
    EXPECT_GE(mouseBack, mouse.time);
    EXPECT_LT(mouseBack, mouse.time + kFrame);
    ASSERT_TRUE(apple.foods);
    EXPECT_LT(glm::distance(apple.foods->transform().position(), apple.transform->position()), 1e-4f);
}

}  // namespace
}  // namespace ph
