// The saved game in the real game scenes: what a save holds, what a load restores and refuses, and
// that a save killed at any moment leaves the old save or the new one.
#include "core/save_game.h"

#include "app/engine_registration.h"
#include "core/game_load.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "humans/human_character.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"
#include "player/player_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ph {
namespace {

constexpr float kDt = 1.f / 60.f;

bool Logged(std::string_view text) {
    for (const std::string& line : Debug::RecentLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

HumanCharacter* HumanOf(const Ref<GameObject>& o) { return o ? o->GetComponent<HumanCharacter>() : nullptr; }

class SaveGameTest : public testing::Test {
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
        AudioMixer::Init(AudioDeviceKind::Null);
        Preferences::Global().DeleteAll();
        GameLoad::loadGame = false;
    }
    void TearDown() override {
        scene.Clear(false);
        Preferences::Global().DeleteAll();
        GameLoad::loadGame = false;
        GameModeState::gameMode = GameMode::Mosquito;
        AudioMixer::Shutdown();
    }
    // A fresh game scene of the mode, its starts run.
    GameManager& Start(int mode) {
        scene.Clear(false);
        Time::Reset();
        GameModeState::gameMode = static_cast<GameMode>(mode);
        const Status loaded = SceneLoader::LoadAndSwitch("GameMode" + std::to_string(mode), scene);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        scene.Frame(kDt);
        return *GameManager::instance;
    }
    GameObject& Player() { return *GameManager::instance->player; }

    Scene scene;
};

struct Snapshot {
    Vec3 position, scale;
    Quat rotation;
    int maxHp, hp, attack, day, hour;
    float bodySize, minute;
    Vec3 man, woman, girl;
    bool manSleep;
    int womanHp, girlHp;
};

Snapshot Take(GameManager& gm) {
    GameObject& p = *gm.player;
    PlayerManager& pm = *PlayerManager::instance;
    return {p.transform().position(),
            p.transform().localScale(),
            p.transform().rotation(),
            pm.maxHp,
            pm.hp(),
            pm.attack,
            gm.day,
            gm.hour,
            pm.bodySize,
            static_cast<float>(gm.minute),
            gm.man->transform().position(),
            gm.woman->transform().position(),
            gm.girl->transform().position(),
            HumanOf(gm.man)->human().sleep,
            HumanOf(gm.woman)->hp(),
            HumanOf(gm.girl)->hp()};
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance, const char* what) {
    EXPECT_LT(glm::distance(a, b), tolerance) << what;
}

TEST_F(SaveGameTest, EveryKeyOfTheTableIsWrittenWithItsTypeAndModeAndTheMarkerLast) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Preferences::Global().DeleteAll();
        Start(mode);
        const auto entries = SaveGame::Capture(mode);
        const auto& keys = SaveGame::Keys(mode);
        ASSERT_EQ(entries.size(), keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(entries[i].first, keys[i].name);
            EXPECT_EQ(std::holds_alternative<int>(entries[i].second), keys[i].isInt) << keys[i].name;
        }
        ASSERT_TRUE(SaveGame::GameSave(mode));
        Preferences& prefs = Preferences::Global();
        EXPECT_EQ(prefs.GetInt("_Save_" + std::to_string(mode)), 1);
        for (const auto& k : keys)
            EXPECT_TRUE(prefs.HasKey("_Save_" + std::to_string(mode) + k.name)) << k.name;
        EXPECT_TRUE(SaveGame::HasGameSave(mode));
        EXPECT_FALSE(SaveGame::HasGameSave(3 - mode));  // a save of one mode is not one of the other
    }
    EXPECT_EQ(SaveGame::Key(2, "PlayerAxisX"), "_Save_2PlayerAxisX");
    EXPECT_FALSE(SaveGame::GameSave(3));
}

// The cockroach's game as the pending load restores it on the game manager's first frame tick.
TEST_F(SaveGameTest, ContinueRestoresTheCockroachTheClockAndTheHumans) {
    GameManager& gm = Start(1);
    // A game that has gone on for a while: moved, hurt, grown, late in the day.
    Player().transform().SetPositionAndRotation(Vec3(-0.6f, 0.f, -1.4f), glm::angleAxis(0.7f, Vec3(0, 1, 0)));
    Player().transform().SetLocalScale(Vec3(1.4f));
    PlayerManager& pm = *PlayerManager::instance;
    pm.maxHp = 14;
    pm.SetHp(9);
    pm.attack = 3;
    pm.bodySize = 1.4f;
    gm.day = 2;
    gm.hour = 21;
    gm.minute = 37.25f;
    HumanOf(gm.woman)->SetHp(40);
    HumanOf(gm.girl)->SetHp(0);
    for (int i = 0; i < 30; ++i) scene.Frame(kDt);  // the humans walk
    HumanOf(gm.man)->human().ChangeToSleepFBX();
    const Snapshot saved = Take(gm);
    ASSERT_TRUE(saved.manSleep);
    ASSERT_TRUE(SaveGame::GameSave(1));

    GameManager& fresh = Start(1);
    const Snapshot start = Take(fresh);
    EXPECT_GT(glm::distance(start.position, saved.position), 0.5f);
    GameModeState::gameMode = GameMode::Cockroach;
    GameLoad::loadGame = true;
    scene.Frame(kDt);
    EXPECT_FALSE(GameLoad::loadGame);
    const Snapshot got = Take(fresh);
    ExpectNear(got.position, saved.position, 0.01f, "player position");
    EXPECT_GT(std::fabs(glm::dot(got.rotation, saved.rotation)), 0.999f);
    ExpectNear(got.scale, saved.scale, 1e-5f, "player scale");
    EXPECT_EQ(got.maxHp, 14);
    EXPECT_EQ(got.hp, 9);
    EXPECT_EQ(got.attack, 3);
    EXPECT_FLOAT_EQ(got.bodySize, 1.4f);
    EXPECT_EQ(got.day, 2);
    EXPECT_EQ(got.hour, 21);
    EXPECT_NEAR(got.minute, saved.minute + kDt, 1e-4f);  // the load, then this frame's clock step
    // Humans on the navmesh are warped onto it: within the agent's snap of where they were.
    ExpectNear(got.man, saved.man, 0.1f, "man");
    ExpectNear(got.woman, saved.woman, 0.1f, "woman");
    ExpectNear(got.girl, saved.girl, 0.1f, "girl");
    EXPECT_EQ(got.womanHp, 40);
    EXPECT_EQ(got.girlHp, 0);
    // Saved asleep: put to bed at once, whatever the scene began with.
    EXPECT_TRUE(got.manSleep);
    EXPECT_FALSE(HumanOf(fresh.woman)->human().sleep);
}

TEST_F(SaveGameTest, ContinueRestoresTheMosquitoKeysButNotItsScale) {
    GameManager& gm = Start(2);
    PlayerManager& pm = *PlayerManager::instance;
    PlayerController* controller = Player().GetComponent<PlayerController>();
    ASSERT_NE(controller, nullptr);
    const Vec3 startScale = Player().transform().localScale();
    Player().transform().SetPosition(Vec3(-4.2f, 1.5f, -2.6f));
    Player().transform().SetLocalScale(startScale * 2.f);
    controller->forwardSpeed = 2.5f;
    pm.smokingTime = 90.f;
    pm.ChangeFBX(2);
    pm.smokingGirlCount = 1, pm.smokingManCount = 2, pm.smokingWomanCount = 3, pm.smokingExpertCount = 4;
    gm.day = 3, gm.hour = 12, gm.minute = 5.5f;
    const Vec3 expertAt = gm.expert->transform().position();
    ASSERT_TRUE(SaveGame::GameSave(2));

    Start(2);
    SaveGame::GameLoad(2);
    EXPECT_LT(glm::distance(Player().transform().position(), Vec3(-4.2f, 1.5f, -2.6f)), 1e-4f);
    EXPECT_EQ(Player().transform().localScale(), startScale);
    EXPECT_FLOAT_EQ(Player().GetComponent<PlayerController>()->forwardSpeed, 2.5f);
    PlayerManager& got = *PlayerManager::instance;
    EXPECT_FLOAT_EQ(got.smokingTime, 90.f);
    EXPECT_EQ(got.level, 2);
    EXPECT_EQ(std::vector<int>(
                  {got.smokingGirlCount, got.smokingManCount, got.smokingWomanCount, got.smokingExpertCount}),
              std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(GameManager::instance->day, 3);
    EXPECT_EQ(GameManager::instance->hour, 12);
    EXPECT_FLOAT_EQ(GameManager::instance->minute, 5.5f);
    ExpectNear(GameManager::instance->expert->transform().position(), expertAt, 0.1f, "expert");
}

TEST_F(SaveGameTest, ANewGameClearsOnlyThatModesMarker) {
    Start(1);
    ASSERT_TRUE(SaveGame::GameSave(1));
    Start(2);
    ASSERT_TRUE(SaveGame::GameSave(2));
    Preferences& prefs = Preferences::Global();
    const float x = prefs.GetFloat("_Save_1PlayerAxisX");
    SaveGame::DeleteGameSave(1);
    EXPECT_FALSE(SaveGame::HasGameSave(1));
    EXPECT_TRUE(SaveGame::HasGameSave(2));
    EXPECT_TRUE(prefs.HasKey("_Save_1PlayerAxisX"));  // the data stays, ignored
    EXPECT_EQ(prefs.GetFloat("_Save_1PlayerAxisX"), x);

    // With the marker at 0 a load changes nothing and says so.
    GameManager& gm = Start(1);
    const Snapshot before = Take(gm);
    Debug::ClearRecent();
    SaveGame::GameLoad(1);
    EXPECT_EQ(Take(gm).position, before.position);
    EXPECT_TRUE(Logged("不存在该存档"));
}

// A damaged or hand-edited store: every bad value is refused with a log line and the game stays
// playable; good values beside it still load.
TEST_F(SaveGameTest, OutOfRangeValuesAreRefusedAndThePlayerStaysAtTheStartPoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, SaveGame::Value>> tamper;
        bool playerMoves;
    };
    const std::vector<Case> cases = {
        {"untouched", {}, true},
        {"a NaN position", {{"PlayerAxisX", nan}}, false},
        {"a huge position", {{"PlayerAxisY", 3.0e38f}}, false},
        {"above the roof", {{"PlayerAxisY", 6.f}}, false},
        {"outside the house", {{"PlayerAxisX", 40.f}}, false},
        {"inside the outer wall",
         {{"PlayerAxisX", -6.1f}, {"PlayerAxisZ", 1.5f}, {"PlayerAxisY", 0.3f}},
         false},
        {"a zero rotation",
         {{"PlayerRotateW", 0.f}, {"PlayerRotateX", 0.f}, {"PlayerRotateY", 0.f}, {"PlayerRotateZ", 0.f}},
         false},
        {"negative hp, an hour of 99, a day of 0", {{"PlayerHp", -5}, {"Hour", 99}, {"Day", 0}}, true},
    };
    GameManager& gm = Start(1);
    Player().transform().SetPosition(Vec3(-0.6f, 0.f, -1.4f));
    PlayerManager::instance->SetHp(7);
    gm.hour = 20;
    gm.day = 4;
    const std::vector<SaveGame::Entry> good = SaveGame::Capture(1);
    const Vec3 savedAt = Player().transform().position();
    Preferences& prefs = Preferences::Global();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SaveGame::Write(prefs, 1, good));
        // Written straight into the store, as an editor would (the store itself refuses NaN).
        for (const auto& [name, value] : c.tamper) {
            const std::string key = SaveGame::Key(1, name);
            if (const int* i = std::get_if<int>(&value))
                prefs.SetInt(key, *i);
            else if (std::isnan(std::get<float>(value)))
                prefs.DeleteKey(key);
            else
                prefs.SetFloat(key, std::get<float>(value));
        }
        GameManager& fresh = Start(1);
        const Snapshot start = Take(fresh);
        Debug::ClearRecent();
        SaveGame::GameLoad(1);
        const Snapshot got = Take(fresh);
        EXPECT_EQ(Logged("refused"), !c.tamper.empty());
        if (c.playerMoves)
            ExpectNear(got.position, savedAt, 1e-3f, "saved position");
        else
            ExpectNear(got.position, start.position, 1e-6f, "start point");
        EXPECT_GE(got.hp, 1);
        EXPECT_GE(got.hour, 0);
        EXPECT_LE(got.hour, 23);
        EXPECT_GE(got.day, 1);
        // The game goes on: frames run and the clock stays in range.
        for (int i = 0; i < 10; ++i) scene.Frame(kDt);
        EXPECT_TRUE(std::isfinite(Player().transform().position().x));
    }
}

TEST_F(SaveGameTest, MissingKeysLoadNothingOfTheirOwnAndTheRestStill) {
    GameManager& gm = Start(1);
    gm.day = 5;
    HumanOf(gm.woman)->SetHp(33);
    ASSERT_TRUE(SaveGame::GameSave(1));
    Preferences& prefs = Preferences::Global();
    for (const char* name : {"PlayerAxisZ", "Hour", "PlayerMaxHp"}) prefs.DeleteKey(SaveGame::Key(1, name));
    GameManager& fresh = Start(1);
    const Snapshot start = Take(fresh);
    SaveGame::GameLoad(1);
    const Snapshot got = Take(fresh);
    EXPECT_EQ(got.position, start.position);
    EXPECT_EQ(got.hour, start.hour);
    EXPECT_EQ(got.maxHp, start.maxHp);
    EXPECT_EQ(got.day, 5);
    EXPECT_EQ(got.womanHp, 33);
}

TEST_F(SaveGameTest, ASaveHoldingANonFiniteNumberIsRefusedWholeAndTheOldSaveStays) {
    GameManager& gm = Start(1);
    gm.day = 2;
    ASSERT_TRUE(SaveGame::GameSave(1));
    gm.day = 3;
    gm.minute = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(SaveGame::GameSave(1));
    EXPECT_EQ(Preferences::Global().GetInt(SaveGame::Key(1, "Day")), 2);
    EXPECT_FALSE(Preferences::Global().hasPendingChanges());
}

// ---- Crash safety ---------------------------------------------------------------------------------

// Generation g of a save: every int key holds g, every float key g + 0.5, so a mix shows at once.
std::vector<SaveGame::Entry> Generation(int g) {
    std::vector<SaveGame::Entry> out;
    for (const auto& k : SaveGame::Keys(1)) {
        if (k.isInt)
            out.emplace_back(k.name, g);
        else
            out.emplace_back(k.name, static_cast<float>(g) + 0.5f);
    }
    return out;
}

// The generation the store holds, or -1 when its keys disagree (or the marker is not set).
int StoredGeneration(const std::string& dir) {
    Preferences prefs;
    if (!prefs.Open(dir).ok()) return -2;
    if (prefs.GetInt(SaveGame::Key(1)) != 1) return -1;
    int g = -1;
    for (const auto& k : SaveGame::Keys(1)) {
        const std::string key = SaveGame::Key(1, k.name);
        if (!prefs.HasKey(key)) return -1;
        const int v = k.isInt ? prefs.GetInt(key) : static_cast<int>(std::floor(prefs.GetFloat(key)));
        if (!k.isInt && prefs.GetFloat(key) != static_cast<float>(v) + 0.5f) return -1;
        if (g == -1) g = v;
        if (v != g) return -1;
    }
    return g;
}

int KillCount() {
    const char* env = std::getenv("PH_SAVE_KILLS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 200;
}

// A child process saves generation after generation; the test kills it at a random moment, then
// opens the store: it must hold exactly one whole generation, never a mix. PH_SAVE_KILLS sets the
// number of kills (make save-kill-soak runs 1,000).
TEST(SaveGameCrash, AKilledSaveLeavesTheOldSaveOrTheNewNeverAMix) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pesthouse_save_kill_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        Preferences prefs;
        ASSERT_TRUE(prefs.Open(dir.string()).ok());
        ASSERT_TRUE(SaveGame::Write(prefs, 1, Generation(1)));
    }
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    const int kills = KillCount();
    int mixed = 0, advanced = 0, last = 1;
    for (int i = 0; i < kills; ++i) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            alarm(20);  // never outlive a lost parent
            const int g0 = StoredGeneration(dir.string());
            Preferences prefs;
            if (g0 < 0 || !prefs.Open(dir.string()).ok()) _exit(3);
            // The first save starts now: the kill lands somewhere in this run of saves.
            if (write(ready[1], "r", 1) != 1) _exit(4);
            for (int g = g0 + 1;; ++g) SaveGame::Write(prefs, 1, Generation(g));
        }
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        ASSERT_TRUE(started) << "the saving child did not start";
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;
        const int g = StoredGeneration(dir.string());
        if (g < 0) ++mixed;
        if (g > last) ++advanced;
        if (g >= 0) last = g;
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(mixed, 0) << "of " << kills << " kills";
    // Some kills land after new saves, so the kills really hit a store being written; how many
    // depends on the machine's load, so only a floor is checked.
    EXPECT_GT(advanced, kills / 10);
    std::printf("save kill test: %d kills, %d mixed, %d after new saves, last generation %d\n", kills, mixed,
                advanced, last);
}

}  // namespace
}  // namespace ph
