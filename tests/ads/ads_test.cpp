/*
 * Checks that a reward asked for through AdsManager is granted once the host reports the advert as
 * watched, and not a second time for the same request. The fixture builds a small scene in code
 * and installs a TestHost that records calls, and the tests play the host's part by delivering its
 * report. Granted snapshots compare everything a reward may change, so side effects show up too.
 * The last two tests load the real menu and game screens instead. Preferences, game mode and the
 * current host are global, so each test has to leave them reset.
 */
#include "../player/player_fixture.h"
#include "ads/ads_manager.h"
#include "ads/android_tool.h"
#include "ads/get_add_blood.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "platform/content/scene_loader.h"
#include "platform/host/desktop_host.h"
#include "platform/host/test_host.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/player_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ph {
namespace {

// Matches text anywhere in a recent log line. Lines from earlier steps count too, so a check meant
// for one step needs Debug::ClearRecent before it.
bool Logged(const std::string& needle) {
    const auto lines = Debug::RecentLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

// What the rewards can change, read in one go so a test compares everything at once.
struct Granted {
    // The case tables fill these fields by position, so their order matters: {10, 0, 0, 0, 0,
    // true, true, 0, 0} is hp 10, no blood, both covers showing and no unlock stored.
    int hp, girl, man, woman, expert;
    bool mode2Cover, restoreCover;
    int mode2Key, restoreKey;
    bool operator==(const Granted&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints both snapshots with it
// when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Granted& g) {
    return os << "hp " << g.hp << " blood " << g.girl << "/" << g.man << "/" << g.woman << "/" << g.expert
              << " covers " << g.mode2Cover << g.restoreCover << " keys " << g.mode2Key << g.restoreKey;
}

// A game scene of mode 1 built in code: the game manager, a hurt player, the two covers, the reward plane
// with its three texts, and an AdsManager wired to them.
class AdsTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // A fixed seed gives the blood draws the same sequence on every run.
        Random::Seed(7);
        Debug::ClearRecent();
        Preferences::Global().DeleteAll();
        GameModeState::gameMode = GameMode::Cockroach;
        HostBridge::SetCurrent(&host);
        // Build comes last because it runs the first frame: AdsManager starts there and must find
        // empty preferences, the right mode and the test host.
        Build();
    }
    void TearDown() override {
        scene.Clear(false);
        // The global pointer must not outlive the fixture's host. The scene is cleared first,
        // while the host is still installed.
        HostBridge::SetCurrent(nullptr);
        Preferences::Global().DeleteAll();
        GameModeState::gameMode = GameMode::Mosquito;
    }

    // Sets the member pointers anew. They dangle after scene.Clear, so a test that clears the
    // scene must call this before it uses them again.
    void Build() {
        GameObject* playerObject = scene.NewObject("Player");
        player = playerObject->AddComponent<PlayerManager>();
        player->maxHp = 10;
        // Starting at 3 of 10 makes a heal visible as a jump to 10.
        player->SetHp(3);
        scene.NewObject("GameManager")->AddComponent<GameManager>()->player = playerObject->ref();
        mode2Cover = scene.NewObject("LockMode2");
        restoreCover = scene.NewObject("LockRestoyButton");
        GameObject* planeObject = scene.NewObject("WatchAdGetPropPlane");
        plane = planeObject->AddComponent<GetAddBlood>();
        // The order girl, man, woman is the order in which the blood test compares texts with
        // draws.
        for (const char* name : {"Girl", "Man", "Woman"}) {
            Text* t = scene.NewObject(name, &planeObject->transform())->AddComponent<Text>();
            plane->texts.push_back(t->RefTo(t));
        }
        // The plane starts hidden, so finding it active later shows that the reward opened it.
        planeObject->SetActive(false);
        GameObject* adButtonObject = scene.NewObject("AdButton");
        adButton = adButtonObject->AddComponent<Button>();
        ads = scene.NewObject("AdsManager")->AddComponent<AdsManager>();
        ads->lockMode2 = mode2Cover->ref();
        ads->lockRestoyButton = restoreCover->ref();
        ads->watchAdGetPropPlane = plane->RefTo(plane);
        // The empty second reference puts a gap in the button list, so the fixture's tests also
        // run AdsManager with an unset slot.
        ads->showAdButton = {adButton->RefTo(adButton), Ref<Button>()};
        scene.Frame(1.f / 60.f);  // starts
    }

    Granted Now() const {
        return {player->hp(),
                player->smokingGirlCount,
                player->smokingManCount,
                player->smokingWomanCount,
                player->smokingExpertCount,
                mode2Cover->activeSelf(),
                restoreCover->activeSelf(),
                Preferences::Global().GetInt("UnlockMode2"),
                Preferences::Global().GetInt("UnlockRestoyButton")};
    }
    // Plays the host's side, addressing the receiver by object and method name. The argument is
    // the advert type as text; "1" is AllVideo, the rewarded video.
    bool Report(const std::string& arg) { return host.Deliver("AndroidObj", "AdSuccessCallBack", arg); }

    TestHost host;
    Scene scene;
    PlayerManager* player = nullptr;
    GameObject* mode2Cover = nullptr;
    GameObject* restoreCover = nullptr;
    GetAddBlood* plane = nullptr;
    Button* adButton = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(AdsTest, EachRewardIsGrantedOnceForItsRequestAndItsReport) {
    // This baseline serves every case, because each one clears the preferences and rebuilds the
    // same scene.
    const Granted before = Now();
    struct Case {
        const char* type;
        Granted after;  // blood is checked separately (random draws)
    };
    const std::vector<Case> cases = {
        {"AddHp", {10, 0, 0, 0, 0, true, true, 0, 0}},
        {"UnlockMode2", {3, 0, 0, 0, 0, false, true, 1, 0}},
        {"UnlockRestoyButton", {3, 0, 0, 0, 0, true, false, 0, 1}},
        {"NoSuchReward", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        scene.Clear(false);
        // Without this, the unlock stored by one case would hide its cover when the next case
        // starts.
        Preferences::Global().DeleteAll();
        host.ClearCalls();
        Build();
        ads->WatchVideoAdGetProp(c.type);
        // The host gets the same call for every reward type, so the report cannot say which reward
        // is due; the game side has to remember it.
        EXPECT_EQ(host.CallsOf("GameVideo1"), (std::vector<TestHost::Call>{{"GameVideo1", {"1"}}}));
        EXPECT_EQ(Now(), before) << "nothing before the host reports";
        EXPECT_TRUE(Report("1"));
        EXPECT_EQ(Now(), c.after);
        // At full health a second heal would not show, so hp is lowered to 4 first.
        if (std::string(c.type) == "AddHp") player->SetHp(4);
        EXPECT_TRUE(Report("1"));  // the same report again: no second grant
        EXPECT_TRUE(Logged("no AllVideo advert was requested"));
        if (std::string(c.type) == "AddHp") {
            EXPECT_EQ(player->hp(), 4);
        }
    }
    EXPECT_TRUE(Logged("视频广告AllVideo"));
}

TEST_F(AdsTest, BloodRewardShowsThreeDrawsAndAddsExactlyThemToTheGirlManAndWoman) {
    // Indexed by the drawn amount, 1 to 3; slot 0 stays unused.
    std::vector<int> seen(4, 0);
    for (int round = 1; round <= 30; ++round) {
        const Granted before = Now();
        ads->WatchVideoAdGetProp("AddBlood");
        Report("1");
        ASSERT_TRUE(plane->gameObject().activeSelf());
        const Granted after = Now();
        // The counts keep growing over the rounds, so a draw is the difference: a girl count going
        // from 4 to 6 means 2 were drawn.
        const int draws[3] = {after.girl - before.girl, after.man - before.man, after.woman - before.woman};
        for (int i = 0; i < 3; ++i) {
            // These bounds are ASSERTs because the draw is used as an index into seen below.
            ASSERT_GE(draws[i], 1);
            ASSERT_LE(draws[i], 3);
            EXPECT_EQ(plane->texts[i]->text, std::to_string(draws[i]));
            ++seen[draws[i]];
        }
        EXPECT_EQ(after.expert, 0) << "the expert's blood is never granted";
        // Hidden again so that the next round proves the plane is opened anew.
        plane->gameObject().SetActive(false);
    }
    // Over 90 draws each amount has to turn up, so a range that stops short at either end fails
    // here.
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

TEST_F(AdsTest, MalformedOrUnrequestedReportsAreLoggedAndGrantNothing) {
    struct Case {
        const char* name;
        std::string report;
        bool request;  // a rewarded video was asked for first
        const char* logged;
    };
    // The first eight reports are not plain numbers in range. A lenient parser would take "+1" or
    // " 1" as 1, and the twenty nines exceed 64 bits. The last three are well-formed numbers with
    // no request waiting for that type.
    const std::vector<Case> cases = {
        {"empty", "", true, "not an advert type"},
        {"words", "AllVideo", true, "not an advert type"},
        {"decimal point", "1.0", true, "not an advert type"},
        {"sign", "+1", true, "not an advert type"},
        {"negative", "-1", true, "not an advert type"},
        {"padded", " 1", true, "not an advert type"},
        {"overflow", "99999999999999999999", true, "not an advert type"},
        {"huge", std::string(100000, '7'), true, "not an advert type"},
        {"unknown type", "7", true, "此委托没有数据7"},
        {"the None type", "0", true, "此委托没有数据None"},
        {"nothing asked for", "1", false, "此委托没有数据AllVideo"},
    };
    const Granted before = Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::ClearRecent();
        // With a heal waiting, a report accepted by mistake would raise hp from 3 to 10 and differ
        // from before.
        if (c.request) ads->WatchVideoAdGetProp("AddHp");
        Report(c.report);
        EXPECT_EQ(Now(), before);
        EXPECT_TRUE(Logged(c.logged));
        // Drops any request the report left waiting. Otherwise the last case, which asks for
        // nothing, could find one and be paid.
        if (AndroidTool* bridge = AndroidTool::existing()) bridge->RemoveEvent(AndroidToolEnum::AllVideo);
    }

    // A flood after one request pays once.
    ads->WatchVideoAdGetProp("AddHp");
    // The first report heals from 3 to 10 and the other 999 must find no request.
    for (int i = 0; i < 1000; ++i) Report("1");
    EXPECT_EQ(player->hp(), 10);
    player->SetHp(3);
    // Odd rounds send a valid report and even ones junk; hp is back at 3, so any further grant
    // would show.
    for (int i = 0; i < 1000; ++i) Report(i % 2 ? "1" : "junk");
    EXPECT_EQ(player->hp(), 3);
}

TEST_F(AdsTest, TheLaterOfTwoRequestsIsGrantedAndTheBridgeOutlivesTheScene) {
    ads->WatchVideoAdGetProp("UnlockMode2");
    ads->WatchVideoAdGetProp("AddHp");
    Report("1");
    // Health is full while the mode 2 cover still shows and its key is 0: the second request
    // replaced the first instead of queueing behind it.
    EXPECT_EQ(Now(), (Granted{10, 0, 0, 0, 0, true, true, 0, 0}));

    // A scene switch keeps the bridge's object; a report for the old scene's request grants nothing there.
    ads->WatchVideoAdGetProp("AddHp");
    // The player and the AdsManager go with the scene, so the old pointers are not used below; the
    // log shows what happened to the report.
    scene.Clear(/*keepKeepers=*/true);
    ASSERT_NE(scene.Find("AndroidObj"), nullptr);
    ASSERT_NE(AndroidTool::existing(), nullptr);
    EXPECT_TRUE(Report("1"));
    EXPECT_TRUE(Logged("advert watched after its scene closed"));
}

TEST_F(AdsTest, InterstitialButtonsAndHostServicesCallTheHost) {
    adButton->Click();
    AndroidTool& bridge = AndroidTool::single(scene);
    bridge.KeFu();
    bridge.MoreGame();
    bridge.QuitGame();
    // Comparing the whole list checks the order as well, and that nothing else was called. The
    // first entry comes from the button click.
    EXPECT_EQ(host.calls(), (std::vector<TestHost::Call>{
                                {"ChaPing", {}}, {"KeFu", {}}, {"MoreGame", {}}, {"QuitGame", {}}}));
    EXPECT_TRUE(Logged("插屏广告"));
    // The same address shows that the scene's object and single() share one bridge.
    EXPECT_EQ(scene.Find("AndroidObj")->GetComponent<AndroidTool>(), &bridge);
}

TEST_F(AdsTest, UnlocksSurviveARestartAndTheHudCoverIsTouchedOnlyInAGameOfMode1) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ph_ads_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(Preferences::Global().Open(dir.string()).ok());
    ads->WatchVideoAdGetProp("UnlockMode2");
    Report("1");
    ads->WatchVideoAdGetProp("UnlockRestoyButton");
    Report("1");

    // The next run: the store comes back from the file, and a new start hides both covers again.
    Preferences::Global().Close();
    ASSERT_TRUE(Preferences::Global().Open(dir.string()).ok());
    // Build creates both covers active, so one found hidden was hidden by the start reading the
    // stored unlocks.
    for (GameMode mode : {GameMode::Cockroach, GameMode::Mosquito}) {
        SCOPED_TRACE(static_cast<int>(mode));
        scene.Clear(false);
        GameModeState::gameMode = mode;
        Build();
        EXPECT_FALSE(mode2Cover->activeSelf());
        EXPECT_EQ(restoreCover->activeSelf(), mode != GameMode::Cockroach);
    }
    // The menu has no game manager: its cover of mode 2 goes, the HUD's is left alone.
    scene.Clear(false);
    // The mode is the one in which the HUD cover was hidden above, so the lack of a game manager
    // is what makes the difference here.
    GameModeState::gameMode = GameMode::Cockroach;
    GameObject* menuCover = scene.NewObject("LockMode2");
    GameObject* stray = scene.NewObject("LockRestoyButton");
    AdsManager* menuAds = scene.NewObject("AdsManager")->AddComponent<AdsManager>();
    menuAds->lockMode2 = menuCover->ref();
    menuAds->lockRestoyButton = stray->ref();
    scene.Frame(1.f / 60.f);
    EXPECT_FALSE(menuCover->activeSelf());
    EXPECT_TRUE(stray->activeSelf());

    // The store is closed before its directory is removed.
    Preferences::Global().Close();
    std::filesystem::remove_all(dir);
}

TEST_F(AdsTest, DesktopStandInGrantsWhenWatchedToTheEndAndNotWhenClosed) {
    // The scene from SetUp was started with the test host, so it is rebuilt after the desktop host
    // is installed.
    scene.Clear(false);
    DesktopHost desktop;
    desktop.advertSeconds = 1.f;
    HostBridge::SetCurrent(&desktop);
    Build();
    ads->WatchVideoAdGetProp("AddHp");
    desktop.CloseAdvert();
    // Two seconds is longer than the one-second advert, so a closed advert that kept running would
    // pay out here.
    desktop.Update(2.f);
    EXPECT_EQ(player->hp(), 3);

    ads->WatchVideoAdGetProp("AddHp");
    // Half of the advert must not pay yet; the second 0.5 s reaches the full second and does.
    desktop.Update(0.5f);
    EXPECT_EQ(player->hp(), 3);
    desktop.Update(0.5f);
    EXPECT_EQ(player->hp(), 10);

    desktop.advertSeconds = 0.f;  // --instant-adverts
    player->SetHp(2);
    ads->WatchVideoAdGetProp("AddHp");
    // With a length of 0 even a step of no time completes the advert, but the grant still waits
    // for this Update.
    desktop.Update(0.f);
    EXPECT_EQ(player->hp(), 10);
    // desktop is a local that is gone before TearDown runs, so the scene is cleared and the
    // fixture's host put back while it still exists.
    scene.Clear(false);
    HostBridge::SetCurrent(&host);
}

// The real main menu: mode 2 starts locked, its cover asks for the unlocking advert, and the unlock
// holds at the next start of the menu.
TEST(AdsMenuTest, TheMode2CoverAsksForTheAdvertAndStaysAwayOnceUnlocked) {
    test::ResetWorld();
    TestHost host;
    HostBridge::SetCurrent(&host);
    Scene scene;
    // Looked up afresh on each call, because loading the menu again replaces its objects and a
    // kept pointer would dangle.
    auto cover = [&] { return scene.FindByPath("MenuCanvas/ModeSelectUI/LockMode2"); };
    ASSERT_TRUE(SceneLoader::LoadAndSwitch("MainMenu", scene).ok());
    scene.Frame(1.f / 60.f);
    ASSERT_TRUE(cover());
    EXPECT_TRUE(cover()->activeSelf());
    cover()->GetComponent<Button>()->Click();
    EXPECT_EQ(host.CallsOf("GameVideo1"), (std::vector<TestHost::Call>{{"GameVideo1", {"1"}}}));
    EXPECT_TRUE(cover()->activeSelf()) << "not before the advert was watched";
    EXPECT_TRUE(host.Deliver("AndroidObj", "AdSuccessCallBack", "1"));
    EXPECT_FALSE(cover()->activeSelf());
    EXPECT_EQ(Preferences::Global().GetInt("UnlockMode2"), 1);

    // Preferences are left alone between the two loads, so the stored unlock is what hides the
    // cover this time.
    ASSERT_TRUE(SceneLoader::LoadAndSwitch("MainMenu", scene).ok());
    scene.Frame(1.f / 60.f);
    EXPECT_FALSE(cover()->activeSelf());
    scene.Clear(false);
    HostBridge::SetCurrent(nullptr);
    Preferences::Global().DeleteAll();
}

// The real game screens: the HUD's restore cover, its heal button and the evolution panel's blood advert
// reach the screens' AdsManager, and the reward plane shows what was granted.
TEST(AdsScreensTest, TheHudAndTheEvolutionPanelAskForTheirRewardsAndShowThem) {
    test::ResetWorld();
    TestHost host;
    HostBridge::SetCurrent(&host);
    Scene scene;
    auto report = [&] { return host.Deliver("AndroidObj", "AdSuccessCallBack", "1"); };

    test::LoadHouse(scene, GameMode::Cockroach);
    test::RunFrames(scene, 2);
    GameObject* cover = scene.FindByPath("GamePlayUIManager/GamePlayUI/Mode1/LockRestry");
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->activeSelf()) << "locked until the advert";
    cover->GetComponent<Button>()->Click();
    EXPECT_TRUE(report());
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_EQ(Preferences::Global().GetInt("UnlockRestoyButton"), 1);
    // Read after the house has loaded, since each load brings its own player; the second half of
    // the test fetches it again for the same reason.
    PlayerManager* cockroach = PlayerManager::instance;
    cockroach->SetHp(1);
    scene.FindByPath("GamePlayUIManager/GamePlayUI/WatchAdHp")->GetComponent<Button>()->Click();
    EXPECT_TRUE(report());
    EXPECT_EQ(cockroach->hp(), cockroach->maxHp);

    test::LoadHouse(scene, GameMode::Mosquito);
    test::RunFrames(scene, 2);
    PlayerManager* mosquito = PlayerManager::instance;
    scene.FindByPath("GamePlayUIManager/UpLevelUI/Panel/WatchAd")->GetComponent<Button>()->Click();
    EXPECT_TRUE(report());
    GameObject* plane = scene.FindByPath("GamePlayUIManager/UpLevelUI/Panel/WatchAdGetProp");
    EXPECT_TRUE(plane->activeSelf());
    // The counts are taken as the grant itself, which relies on a freshly loaded player starting
    // with no blood.
    const int granted[3] = {mosquito->smokingGirlCount, mosquito->smokingManCount,
                            mosquito->smokingWomanCount};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(granted[i], 1);
        EXPECT_LE(granted[i], 3);
        // Amount0, Amount1 and Amount2 must show the girl's, the man's and the woman's share, in
        // the order of granted.
        EXPECT_EQ(
            plane->transform().Find("Amount" + std::to_string(i))->gameObject().GetComponent<Text>()->text,
            std::to_string(granted[i]));
    }
    scene.Clear(false);
    HostBridge::SetCurrent(nullptr);
    Preferences::Global().DeleteAll();
}

}  // namespace
}  // namespace ph
