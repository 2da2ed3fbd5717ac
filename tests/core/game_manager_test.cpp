/*
 * Runs a GameManager inside a small JSON house and checks what it does to the clock, lights, sky,
 * music, tips, spawn points and the player. A test loads the fixture into a staging scene, may
 * edit the objects there, adopts them into its own scene and then steps frames by hand with chosen
 * lengths, reading the results from the manager, the scene objects and the tip queue. Time, audio,
 * the queue, the preferences and the game mode are global, so they are reset around each test, and
 * mode and play count must be set before the scene is adopted.
 */
#include "core/game_manager.h"

#include "audio/audio_manager.h"
#include "audio/game_audio_components.h"
#include "core/core_components.h"
#include "core/game_event.h"
#include "core/game_mode_state.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ph {
namespace {

// A small house: every route container (ManPath with a nested and an inactive waypoint), the sun, two
// lamps, the music source, the humans, the guide, and an apple and a mouse on their spawn points.
const char* kFixture = R"({ "name": "Fixture", "objects": [
  { "name": "Audio", "components": [ { "type": "AudioManager" } ] },
  { "name": "MusicPlayer", "components": [ { "type": "AudioSource" } ] },
  { "name": "Sun", "components": [ { "type": "Light", "lightType": 0 } ] },
  { "name": "HouseLights", "children": [
      { "name": "Lamp1", "components": [ { "type": "Light" } ] },
      { "name": "Lamp2", "components": [ { "type": "Light" } ] } ] },
  { "name": "Player" },
  { "name": "Woman", "position": [10, 0, 0] },
  { "name": "Man", "position": [0, 0, 10] },
  { "name": "Girl", "position": [-10, 0, 0] },
  { "name": "Expert", "active": false, "position": [0, 0, -10] },
  { "name": "Guide", "active": false },
  { "name": "Routes", "children": [
      { "name": "ManPath", "children": [
          { "name": "M1", "children": [ { "name": "M1a" } ] },
          { "name": "Closed", "active": false, "children": [ { "name": "Behind" } ] },
          { "name": "M2" } ] },
      { "name": "WomanPath", "children": [ { "name": "W1" } ] },
      { "name": "GirlPath", "children": [ { "name": "G1" } ] },
      { "name": "ExpertPath1", "children": [ { "name": "E1" } ] },
      { "name": "ExpertPath2", "children": [ { "name": "E2" }, { "name": "E3" } ] },
      { "name": "BedroomPath", "children": [ { "name": "B1" } ] },
      { "name": "MouseBedroomPath", "children": [ { "name": "MB1" } ] },
      { "name": "MouseChildroomPath", "children": [ { "name": "MC1" } ] },
      { "name": "MouseKitchenroomPath", "children": [ { "name": "MK1" } ] },
      { "name": "ToBed", "tag": "ToBedroomPath" } ] },
  { "name": "SpawnPoints", "children": [
      { "name": "AppleSpot", "position": [1, 0.8, 2], "rotation": [0, 90, 0] },
      { "name": "MouseSpot", "position": [-3, 0, 1] } ] },
  { "name": "Apple", "position": [1, 0.8, 2] },
  { "name": "Mouse", "position": [-3, 0, 1] },
  { "name": "GameManager", "components": [ { "type": "GameManager",
      "player": "Player", "woman": "Woman", "man": "Man", "girl": "Girl", "expert": "Expert",
      "sunLight": "Sun", "houseLight": [ "HouseLights/Lamp1", "HouseLights/Lamp2" ],
      "sunSkybox": "generated/SkyDay", "duskSkybox": "generated/SkyDusk", "nightSkybox": "generated/SkyNight",
      "newPlayerTip": "Guide", "musicPlayer": "MusicPlayer",
      "foodRebirths": [ { "name": "Fruit",
          "foodsPos": [ { "transform": "SpawnPoints/AppleSpot", "foods": "Apple", "time": 30 } ] } ],
      "mouseRebirths": [ { "name": "Mice",
          "foodsPos": [ { "transform": "SpawnPoints/MouseSpot", "foods": "Mouse", "time": 0 } ] } ] } ] }
] })";

// Flattens a route to object names so that one comparison covers both content and order. A
// reference whose object has died shows up as "<gone>" instead of being dereferenced.
std::vector<std::string> Names(const GameManager::Route& route) {
    std::vector<std::string> out;
    for (const Ref<Transform>& t : route) out.push_back(t ? t->gameObject().name() : "<gone>");
    return out;
}

// Empties the queue as it reads, so a later call in the same test returns just the tips queued
// since this one.
std::vector<std::string> DrainTips() {
    std::vector<std::string> out;
    while (auto e = GameEvent::PopEvent()) {
        EXPECT_EQ(e->eventTag, "tips");
        out.push_back(e->context);
    }
    return out;
}

// Base of the tests here, ClockTest included. It owns the live scene and the global state around
// it; a test calls Load first, because the helpers below it look objects up in the adopted scene
// and dereference what they find.
class GameManagerTest : public testing::Test {
protected:
    // ClockTest inherits this, so in a full run it is executed once per suite against the same
    // global registry, and registering a type again has to be harmless.
    static void SetUpTestSuite() {
        RegisterAudioComponents(TypeRegistry::Global());
        RegisterRenderComponents(TypeRegistry::Global());
        RegisterGameAudioComponents(TypeRegistry::Global());
        RegisterCoreComponents(TypeRegistry::Global());
    }
    // The play count lives in the preferences and decides whether a game is the first of its mode,
    // so a count left by an earlier test would change which tips appear. The null device keeps the
    // tests independent of sound hardware.
    void SetUp() override {
        Time::Reset();
        AudioMixer::Init(AudioDeviceKind::Null);
        GameEvent::Close();
        Preferences::Global().DeleteAll();
    }
    // The scene goes first, while the mixer its audio sources belong to is still up. The mode is a
    // plain global, so it is put back for whatever test runs next.
    void TearDown() override {
        scene.Clear(false);
        GameEvent::Close();
        Preferences::Global().DeleteAll();
        GameModeState::gameMode = GameMode::Mosquito;
        AudioMixer::Shutdown();
    }

    // Loads the fixture as the gamesBefore+1-th game of mode; edit runs on the unborn objects.
    GameManager* Load(int mode, int gamesBefore, const std::function<void(Scene&, GameManager&)>& edit = {},
                      const std::string& text = kFixture) {
        GameModeState::gameMode = static_cast<GameMode>(mode);  // the number the scenes and saves use
        // With gamesBefore 0 the key is left alone rather than erased, so a count already stored
        // by an earlier Load in the same test still applies.
        if (gamesBefore > 0)
            Preferences::Global().SetInt("GamePlayCount" + std::to_string(mode), gamesBefore);
        // Objects in the staging scene are loaded but not yet started, which gives edit the chance
        // to change fields before the manager acts on them. Adopt then brings them to life: the
        // play count, the opening tips and the first sky are set there, before any frame has run.
        Scene staging;
        const Status loaded = SceneLoader().LoadText(text, "fixture.json", staging);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        GameManager* gm = staging.FindIncludingInactive("GameManager")->GetComponent<GameManager>();
        if (edit) edit(staging, *gm);
        scene.Adopt(staging);
        // Adoption moves the objects rather than copying them, so the pointer taken from staging
        // must still be the live manager.
        EXPECT_EQ(GameManager::instance, gm);
        return gm;
    }
    // Inactive objects have to be found too, because Expert and Guide start inactive in the
    // fixture. The result is null when the name does not exist.
    GameObject* Object(const std::string& name) { return scene.FindIncludingInactive(name); }
    AudioSource* Music() { return Object("MusicPlayer")->GetComponent<AudioSource>(); }
    // Gives the name of the texture in the current skybox, or an empty string if it has none. The
    // skybox itself must exist, which holds once Load has returned.
    std::string Sky() {
        TexturePtr t = RenderSettings::Of(scene).skybox->GetTexture("_Tex");
        return t ? t->name() : "";
    }

    // Receives the adopted objects. A test that calls Load more than once clears it in between,
    // otherwise two houses would share it.
    Scene scene;
};

// The container itself is not part of its route, and a parent comes before its children: M1, then
// M1a, then M2. "Closed" is inactive and takes "Behind" with it, although "Behind" is not switched
// off itself.
TEST_F(GameManagerTest, RoutesAreEachContainersActiveDescendantsInHierarchyOrder) {
    GameManager* gm = Load(1, 1);
    EXPECT_EQ(Names(gm->manPath), (std::vector<std::string>{"M1", "M1a", "M2"}));
    EXPECT_EQ(Names(gm->womanPath), (std::vector<std::string>{"W1"}));
    EXPECT_EQ(Names(gm->expertPath[0]), (std::vector<std::string>{"E1"}));
    EXPECT_EQ(Names(gm->expertPath[1]), (std::vector<std::string>{"E2", "E3"}));
    // The third expert route is the first one again; the fixture has no container for it.
    EXPECT_EQ(Names(gm->expertPath[2]), Names(gm->expertPath[0]));
    EXPECT_EQ(Names(gm->inBedroomPath), (std::vector<std::string>{"B1"}));
    EXPECT_EQ(Names(gm->mouseInKitchenRoomPath), (std::vector<std::string>{"MK1"}));
    ASSERT_TRUE(gm->toBedroomPath);
    EXPECT_EQ(gm->toBedroomPath->gameObject().name(), "ToBed");
    EXPECT_FALSE(gm->bedroomBedPath);  // no object tagged "BedroomBed": left empty
    EXPECT_TRUE(GameManager::RemoveParent({}).empty());
}

// Covers two ways of lacking a container: one is renamed away, the other is present but inactive.
// Both must be named in a single message, along with the scene.
TEST_F(GameManagerTest, AGameSceneMissingARouteContainerFailsToLoadNamingIt) {
    std::string broken = kFixture;
    // The count passed to replace is the whole quoted name, 18 letters plus two quotes. The second
    // edit replaces 23 characters, from the brace to the closing quote of ExpertPath2, and leaves
    // its children in place.
    broken.replace(broken.find("\"MouseChildroomPath\""), 20, "\"Storeroom\"");
    broken.replace(broken.find("{ \"name\": \"ExpertPath2\""), 23,
                   "{ \"name\": \"ExpertPath2\", \"active\": false");
    Scene staging;
    // The text is still valid JSON, so loading succeeds; the missing routes are reported by the
    // load steps run afterwards.
    ASSERT_TRUE(SceneLoader().LoadText(broken, "broken.json", staging).ok());
    // The step list is global. Clearing it before and after leaves just the core steps for this
    // run and none for later tests.
    LoadSteps::Clear();
    InstallCoreLoadSteps();
    const Status result = LoadSteps::RunAll(staging, [](float) {});
    LoadSteps::Clear();
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find("\"ExpertPath2\""), std::string::npos) << result.message();
    EXPECT_NE(result.message().find("\"MouseChildroomPath\""), std::string::npos) << result.message();
    EXPECT_NE(result.message().find("Fixture"), std::string::npos) << result.message();
    // An intact container must not be blamed. The search is case-sensitive, so it would not match
    // the end of "WomanPath".
    EXPECT_EQ(result.message().find("ManPath"), std::string::npos) << result.message();

    Scene whole, menu;
    ASSERT_TRUE(SceneLoader().LoadText(kFixture, "fixture.json", whole).ok());
    EXPECT_TRUE(GameManager::Validate(whole).ok());
    menu.CreateObject("Camera");  // not a game scene: nothing to check
    EXPECT_TRUE(GameManager::Validate(menu).ok());
}

// One row of the clock table: the time and mode to start from, the length of a single frame, and
// the state expected after it.
struct ClockCase {
    const char* what;
    int mode, day, hour;
    // A second of frame time is a minute on the game clock, so minute 10 and a delta of 0.5 give
    // 10.5.
    float minute, delta;
    int wantDay, wantHour;
    float wantMinute;
    // Both can be false: late at night neither the sun nor the lamps are lit.
    bool sun, lamps;
    const char* sky;    // texture name under content/textures
    const char* music;  // clip started on the idle music source; "" = none requested
    // Kept apart from expertTip because on day 6 the expert appears without the tip being shown.
    bool expert;
    bool expertTip;
};

class ClockTest : public GameManagerTest, public testing::WithParamInterface<ClockCase> {};

// Starting with one earlier game keeps the opening tips out of the queue, so the drain at the end
// sees just the expert's tip. The clock is set before adoption, so the sky, lamps and music are
// also checked for rows where no hour turns, such as late_lamps.
TEST_P(ClockTest, OneFrame) {
    const ClockCase& c = GetParam();
    GameManager* gm = Load(c.mode, 1, [&](Scene&, GameManager& g) {
        g.day = c.day;
        g.hour = c.hour;
        g.minute = c.minute;
    });
    scene.Frame(c.delta);
    EXPECT_EQ(gm->day, c.wantDay);
    EXPECT_EQ(gm->hour, c.wantHour);
    EXPECT_NEAR(gm->minute, c.wantMinute, 1e-4f);
    EXPECT_EQ(Object("Sun")->GetComponent<Light>()->isOn(), c.sun);
    EXPECT_EQ(Object("Lamp1")->GetComponent<Light>()->isOn(), c.lamps);
    EXPECT_EQ(Object("Lamp2")->GetComponent<Light>()->isOn(), c.lamps);
    EXPECT_EQ(Sky(), c.sky);
    EXPECT_EQ(Music()->clipName(), c.music);
    // An empty clip name alone could also belong to a source that is playing, so silence is
    // checked separately.
    if (*c.music == '\0') {
        EXPECT_FALSE(Music()->isPlaying());
    }
    EXPECT_EQ(Object("Expert")->activeSelf(), c.expert);
    EXPECT_EQ(DrainTips(),
              c.expertTip ? std::vector<std::string>{"拥有特殊血型的人出现了"} : std::vector<std::string>{});
}

// Just enough to complete an hour from 59.99: the sum is 60.01, and the rows expect minute 0, not
// 0.01, because the rest is dropped.
constexpr float kTick = 0.02f;
// These three match the skybox names given to the manager in the fixture, so a failing row shows
// which sky was chosen.
const char* const kDay = "generated/SkyDay";
const char* const kDusk = "generated/SkyDusk";
const char* const kNight = "generated/SkyNight";

// The rows sit on the borders between periods: day sky from 6, dusk at 17, lamps at 18 and 21,
// darkness from 22 until before 6. Midnight also turns the day, from 1 to 2. In long_frame, 30
// plus 75 minutes still gives 11:00, since a frame turns one hour at most and the surplus is lost.
// The expert rows need mode 2, day 3 or 6 and an hour that turns in that frame: 12 and 14 bring
// him, 15 does not, and neither does 12:30 without a change.
INSTANTIATE_TEST_SUITE_P(
    ByHour, ClockTest,
    testing::Values(
        ClockCase{"morning", 1, 1, 5, 59.99f, kTick, 1, 6, 0.f, true, false, kDay, "ToDay", false, false},
        ClockCase{"within_the_hour", 1, 1, 12, 10.f, 0.5f, 1, 12, 10.5f, true, false, kDay, "NightBGM", false,
                  false},
        ClockCase{"long_frame", 1, 1, 10, 30.f, 75.f, 1, 11, 0.f, true, false, kDay, "NightBGM", false,
                  false},
        ClockCase{"dusk", 1, 1, 16, 59.99f, kTick, 1, 17, 0.f, true, false, kDusk, "NightBGM", false, false},
        ClockCase{"lamps_on", 1, 1, 17, 59.99f, kTick, 1, 18, 0.f, false, true, kNight, "", false, false},
        ClockCase{"late_lamps", 1, 1, 21, 30.f, 0.5f, 1, 21, 30.5f, false, true, kNight, "", false, false},
        ClockCase{"lamps_off", 1, 1, 21, 59.99f, kTick, 1, 22, 0.f, false, false, kNight, "NightBGM", false,
                  false},
        ClockCase{"midnight", 1, 1, 23, 59.99f, kTick, 2, 0, 0.f, false, false, kNight, "NightBGM", false,
                  false},
        ClockCase{"before_dawn", 1, 2, 5, 0.f, 0.5f, 2, 5, 0.5f, false, false, kNight, "NightBGM", false,
                  false},
        ClockCase{"expert_day3_noon", 2, 3, 11, 59.99f, kTick, 3, 12, 0.f, true, false, kDay, "LevelUp", true,
                  true},
        ClockCase{"expert_day3_14", 2, 3, 13, 59.99f, kTick, 3, 14, 0.f, true, false, kDay, "LevelUp", true,
                  true},
        ClockCase{"expert_day3_15", 2, 3, 14, 59.99f, kTick, 3, 15, 0.f, true, false, kDay, "NightBGM", false,
                  false},
        ClockCase{"expert_day3_no_change", 2, 3, 12, 30.f, 0.5f, 3, 12, 30.5f, true, false, kDay, "NightBGM",
                  false, false},
        ClockCase{"expert_day6", 2, 6, 11, 59.99f, kTick, 6, 12, 0.f, true, false, kDay, "NightBGM", true,
                  false},
        ClockCase{"expert_day4", 2, 4, 11, 59.99f, kTick, 4, 12, 0.f, true, false, kDay, "NightBGM", false,
                  false},
        ClockCase{"no_expert_mode1", 1, 3, 11, 59.99f, kTick, 3, 12, 0.f, true, false, kDay, "NightBGM",
                  false, false}),
    [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.what); });

// 24000 frames of 1/60 s are 400 s, hence 400 game minutes or 6 h 40 min, counted from 06:00.
TEST_F(GameManagerTest, FourHundredSecondsFromTheStartReachTwelveFortyOnDayOne) {
    GameManager* gm = Load(2, 1);
    EXPECT_EQ(Sky(), kDay);  // set at creation for 06:00
    for (int f = 0; f < 24000; ++f) scene.Frame(1.f / 60.f);
    // The hours 7 to 12 have turned, one for each full 60 s; the remaining 40 s are the 40 minutes
    // in the report.
    ASSERT_EQ(gm->hourChanges().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(gm->hourChanges()[i].day, 1);
        EXPECT_EQ(gm->hourChanges()[i].hour, 7 + i);
        EXPECT_NEAR(gm->hourChanges()[i].time, 60.f * static_cast<float>(i + 1), 0.1f);
    }
    const std::string report = gm->ClockReport();
    EXPECT_NE(report.find("clock: day 1, 12:40"), std::string::npos) << report;
    EXPECT_NE(report.find("day 1 07:00 at 60.0 s"), std::string::npos) << report;
    EXPECT_NE(report.find("day 1 12:00 at 360.0 s"), std::string::npos) << report;
}

// Summed in floats, a day of frames made each hour a frame late and the game time fall behind; the
// clock has to turn on the frame that completes each hour, all day long.
TEST_F(GameManagerTest, AGameDayOfFramesTurnsEveryHourOnItsOwnFrame) {
    GameManager* gm = Load(1, 1);
    // 60 s of frames at 1/60 s, which is one hour on the game clock.
    constexpr int kFramesPerHour = 3600;
    std::vector<uint64_t> turnedAt;
    size_t seen = 0;
    // Counting from 1 makes f the number of frames finished, so the first hour is expected at
    // exactly 3600 and the last at 86400.
    for (int f = 1; f <= 24 * kFramesPerHour; ++f) {
        scene.Frame(1.f / 60.f);
        // Two hours turning in one frame would be recorded once, and the size check below would
        // then fail.
        if (gm->hourChanges().size() != seen) {
            seen = gm->hourChanges().size();
            turnedAt.push_back(static_cast<uint64_t>(f));
        }
    }
    ASSERT_EQ(turnedAt.size(), 24u);
    for (size_t i = 0; i < turnedAt.size(); ++i) {
        EXPECT_EQ(turnedAt[i], (i + 1) * kFramesPerHour) << "hour change " << i;
        EXPECT_NEAR(gm->hourChanges()[i].time, 60.0 * static_cast<double>(i + 1), 1e-3)
            << "hour change " << i;
    }
    // 24 hours after 06:00 on day 1 is 06:00 on day 2, after 1440 s of game time.
    EXPECT_EQ(gm->day, 2);
    EXPECT_EQ(gm->hour, 6);
    EXPECT_NEAR(Time::preciseTime(), 24 * 60.0, 1e-3);
}

// The templates carry other names than the fixture's Apple and Mouse, so a refilled object can be
// told from the one it replaces.
TEST_F(GameManagerTest, SpawnPointsRefillTheirTimeAfterTheirObjectIsDestroyed) {
    const Result<TemplateRef> appleMade =
        TemplateLibrary::FromText("Foods/Apple", R"({ "name": "NewApple" })");
    const Result<TemplateRef> mouseMade =
        TemplateLibrary::FromText("Creatures/Mouse", R"({ "name": "NewMouse" })");
    ASSERT_TRUE(appleMade.ok() && mouseMade.ok()) << appleMade.message() << mouseMade.message();
    TemplateRef apple = *appleMade, mouse = *mouseMade;
    // The fixture names no template for its spawn points, so they are filled in here, before the
    // manager starts.
    GameManager* gm = Load(1, 1, [&](Scene&, GameManager& g) {
        g.foodRebirths[0].foodsPos[0].foodsPre = apple;
        g.mouseRebirths[0].foodsPos[0].foodsPre = mouse;
    });
    // References into the manager's own lists, so the checks below read the state left by the
    // latest frame.
    GameManager::FoodsPos& fruit = gm->foodRebirths[0].foodsPos[0];
    GameManager::FoodsPos& mice = gm->mouseRebirths[0].foodsPos[0];
    scene.Frame(kTick);
    EXPECT_FALSE(fruit.inRebirth);

    // A point with time 0 refills on the first frame tick that finds its object gone.
    scene.Destroy(Object("Mouse"));
    scene.Frame(kTick);  // destroyed at the end of this frame
    EXPECT_FALSE(scene.FindIncludingInactive("NewMouse"));
    scene.Frame(kTick);
    ASSERT_TRUE(mice.foods);
    EXPECT_EQ(mice.foods->name(), "NewMouse");
    // The new object stands at the root of the scene, not under its spawn point.
    EXPECT_EQ(mice.foods->transform().parent(), nullptr);

    // With time 30 it refills on the first frame tick at least 30 s after it was found empty, and
    // again each time after that.
    for (int round = 0; round < 2; ++round) {
        scene.Destroy(fruit.foods.get());
        // The apple is gone only when this frame ends; the next frame is the first to find the
        // point empty, and staTime takes that frame's time.
        scene.Frame(kTick);
        scene.Frame(0.25f);
        ASSERT_TRUE(fruit.inRebirth);
        const float emptySince = fruit.staTime;
        EXPECT_FLOAT_EQ(emptySince, Time::time());
        while (!fruit.foods && Time::time() < emptySince + 40.f) scene.Frame(0.25f);
        ASSERT_TRUE(fruit.foods);
        // Frames are 0.25 s long, so the refill has to fall between 30 s and less than 30.25 s.
        // The 40 s limit on the loop above stops it if the refill never comes.
        EXPECT_GE(Time::time() - emptySince, 30.f);
        EXPECT_LT(Time::time() - emptySince, 30.25f);
        EXPECT_EQ(fruit.foods->name(), "NewApple");
        const Transform& spot = Object("AppleSpot")->transform();
        EXPECT_EQ(fruit.foods->transform().position(), spot.position());
        // The template has no placement of its own, so position and the 90 degree turn come from
        // the spawn point.
        EXPECT_NEAR(fruit.foods->transform().eulerAngles().y, 90.f, 1e-3f);
        scene.Frame(kTick);
        EXPECT_FALSE(fruit.inRebirth);
    }
}

TEST_F(GameManagerTest, FirstCockroachGameQueuesItsTipsAndClosesWhenTheGuideLineIsDone) {
    // Mode 1 with no earlier game. The count is already 1 once Load returns, without a frame
    // having run, and the other mode's count stays untouched.
    Load(1, 0);
    EXPECT_EQ(Preferences::Global().GetInt("GamePlayCount1"), 1);
    EXPECT_FALSE(Preferences::Global().HasKey("GamePlayCount2"));
    EXPECT_TRUE(Object("Guide")->activeSelf());
    scene.Frame(kTick);
    EXPECT_EQ(DrainTips(), (std::vector<std::string>{"你是一只蟑螂。", "你需要击败所有的人类。",
                                                     "你很饿，先去找点吃的吧。", "跟随红线移动"}));
    scene.Frame(kTick);
    EXPECT_EQ(GameEvent::count(), 0);  // the guide is still showing the way

    // Hiding the guide by hand stands in for the guide finishing its line; the closing tips follow
    // from the guide being inactive.
    Object("Guide")->SetActive(false);
    scene.Frame(kTick);
    scene.Frame(kTick);
    EXPECT_EQ(DrainTips(), (std::vector<std::string>{"桌上好像有水果可以吃", "爬上去看看"}));
}

TEST_F(GameManagerTest, FirstMosquitoGameQueuesItsTipsAndClosesNearTheWomanManOrGirl) {
    Load(2, 0);
    EXPECT_EQ(Preferences::Global().GetInt("GamePlayCount2"), 1);
    EXPECT_FALSE(Preferences::Global().HasKey("GamePlayCount1"));
    EXPECT_TRUE(Object("Guide")->activeSelf());
    // The opening tips are queued while the scene is adopted, so they are here before the first
    // frame. Draining them lets the later count of 0 mean that no closing tip was added.
    EXPECT_EQ(DrainTips(),
              (std::vector<std::string>{"你是一只蚊子。", "吸血可使你进化。", "点击右侧按钮可打开进化面板",
                                        "进化到最顶级可赶走人类", "靠近皮肤或较薄衣物可吸血。",
                                        "去找个人类给他叮个大包吧！", "根据屏幕标记找到卧室"}));

    GameObject* player = Object("Player");
    Object("Expert")->SetActive(true);
    // One unit from the expert, but more than 13 from the woman and the girl and 19 from the man.
    player->transform().SetPosition(Vec3(0, 0, -9));  // beside the expert, who does not count
    scene.Frame(kTick);
    player->transform().SetPosition(Vec3(-10, 0, 3.01f));  // just too far from the girl
    scene.Frame(kTick);
    EXPECT_EQ(GameEvent::count(), 0);
    EXPECT_TRUE(Object("Guide")->activeSelf());

    // The limit includes its end: a distance of exactly 3 from the girl counts, 3.01 did not.
    player->transform().SetPosition(Vec3(-10, 0, 3.f));
    scene.Frame(kTick);
    scene.Frame(kTick);
    EXPECT_FALSE(Object("Guide")->activeSelf());
    EXPECT_EQ(DrainTips(), (std::vector<std::string>{"靠近皮肤或轻薄衣物", "点击最右下角的皮肤开始吸血"}));
}

TEST_F(GameManagerTest, AFirstGameHoldsThePlayerUntilTheHudHasTakenTheLastOpeningTip) {
    // The order matters. Preferences last through both rounds, and Load does not erase the count,
    // so running the first game second would find a stored count and no longer be a first game.
    for (int gamesBefore : {0, 1}) {
        SCOPED_TRACE(gamesBefore);
        PlayerController* controller = nullptr;
        // The fixture's player has no controller, so one is added before the manager starts.
        Load(1, gamesBefore,
             [&](Scene&, GameManager& gm) { controller = gm.player->AddComponent<PlayerController>(); });
        scene.Frame(kTick);
        if (gamesBefore > 0) {
            EXPECT_TRUE(controller->enabled()) << "later games leave the player alone";
            scene.Clear(false);
            continue;
        }
        // Mode 1 queues four opening tips. Taking three leaves one, and that one still holds the
        // player; the frame after it is popped lets him go.
        for (int i = 0; i < 3; ++i) GameEvent::PopEvent();
        scene.Frame(kTick);
        EXPECT_FALSE(controller->enabled());
        GameEvent::PopEvent();
        scene.Frame(kTick);
        EXPECT_TRUE(controller->enabled());
        scene.Clear(false);
    }
}

TEST_F(GameManagerTest, LaterGamesOfAModeShowNoTipsAndHideTheGuide) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // The guide is switched on beforehand, since it is inactive in the fixture and the check
        // below would otherwise pass without the manager doing anything.
        Load(mode, 1,
             [](Scene& staging, GameManager&) { staging.FindIncludingInactive("Guide")->SetActive(true); });
        EXPECT_FALSE(Object("Guide")->activeSelf());
        // One unit from the girl, close enough to bring the closing tips in a first mosquito game.
        Object("Player")->transform().SetPosition(Vec3(-10, 0, 1));  // beside the girl
        scene.Frame(kTick);
        scene.Frame(kTick);
        EXPECT_EQ(GameEvent::count(), 0);
        EXPECT_EQ(Preferences::Global().GetInt("GamePlayCount" + std::to_string(mode)), 2);
        scene.Clear(false);
    }
    // Clearing the scene destroys the manager, which must not leave the global pointer behind.
    EXPECT_EQ(GameManager::instance, nullptr);
}

}  // namespace
}  // namespace ph
