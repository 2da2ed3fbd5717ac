// The HUD and the screens of the real game scenes, driven by synthetic touches through the UI event
// system, as a finger would: buttons, held buttons and the joystick; the health flashes, the noticed
// gauge, the blood counters, the evolution panel, the pause and the end of the game.
#include "../player/player_fixture.h"
#include "core/game_event.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/render/screen.h"
#include "platform/scene/time.h"
#include "platform/ui/rect_transform.h"
#include "ui/game_pause_ui.h"
#include "ui/game_play_ui.h"
#include "ui/game_play_ui_manager.h"
#include "ui/load_scene_ui.h"
#include "ui/up_level_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ph {
namespace {

constexpr int kFinger = 3;

class ScreensTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorld();
        Time::SetTimeScale(1.f);
        Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        Input::Reset();
        scene.Clear(false);
        Time::SetTimeScale(1.f);
    }
    void Load(GameMode mode) {
        test::LoadHouse(scene, mode);
        player = test::ScenePlayer(scene);
        hud = GamePlayUI::instance;
        screens = GamePlayUIManager::instance;
        ASSERT_TRUE(hud && screens);
        test::RunFrames(scene, 2);
    }
    PlayerManager& pm() { return *player.manager; }
    PlayerController& pc() { return *player.controller; }

    static Vec2 Centre(const Component& c) {
        const std::array<Vec3, 4> corners = c.GetComponent<RectTransform>()->worldCorners();
        return Vec2((corners[0] + corners[2]) * 0.5f);
    }
    // One frame whose input is what `feed` does, as the platform feeds it after the frame began.
    void Frame(const std::function<void()>& feed) {
        Input::BeginFrame();
        feed();
        scene.Frame(1.f / 60.f);
    }
    void Hold(const Component& control) {
        Frame([&] { Input::TouchDown(kFinger, Centre(control)); });
    }
    void Release(const Component& control) {
        Frame([&] { Input::TouchUp(kFinger, Centre(control)); });
    }
    // A finger down on the control and lifted on the next frame.
    void Tap(const Component& control) {
        Hold(control);
        Release(control);
    }
    void PressKey(Key key) {
        Frame([&] { Input::SetKey(key, true); });
        Frame([&] { Input::SetKey(key, false); });
    }
    UpLevelUI& panel() { return *screens->upLevelUI->GetComponent<UpLevelUI>(); }
    GamePauseUI& pause() { return *screens->gamePauseUI->GetComponent<GamePauseUI>(); }
    bool HudShown() { return screens->gamePlayUI->activeSelf(); }

    Scene scene;
    test::Creature player;
    GamePlayUI* hud = nullptr;
    GamePlayUIManager* screens = nullptr;
};

TEST_F(ScreensTest, MosquitoButtonsDriveTheirOperationsByTouch) {
    Load(GameMode::Mosquito);
    EXPECT_FALSE(hud->attackButton->gameObject().activeInHierarchy())
        << "the cockroach's controls are hidden";
    EXPECT_TRUE(hud->smokingButton->gameObject().activeInHierarchy());

    // Attach and suck on a touched human; the attach button turns into the detach button.
    GameObject* skin = scene.FindByPath("Girl/Awake/Root/Hips/Spine/Chest/Neck/Head/SkinHead");
    ASSERT_TRUE(skin);
    pm().findHuman = skin->ref();
    const std::string attachFace = hud->adsorbentButton->image()->sprite;
    Tap(*hud->adsorbentButton);
    EXPECT_TRUE(pm().inSkin);
    EXPECT_EQ(hud->adsorbentButton->image()->sprite, hud->outSkinImg);
    EXPECT_NE(attachFace, hud->outSkinImg);
    const Text& suckLabel = *hud->smokingButton->transform().GetChild(0)->gameObject().GetComponent<Text>();
    EXPECT_EQ(suckLabel.text, hud->smokingLabel);
    Tap(*hud->smokingButton);
    EXPECT_TRUE(pm().inSmoking);
    EXPECT_EQ(suckLabel.text, hud->stopSmokingLabel) << "while sucking, the button says it stops";
    EXPECT_NE(hud->stopSmokingLabel, hud->smokingLabel);
    test::RunFrames(scene, 30);
    EXPECT_TRUE(hud->eatSlider->activeSelf()) << "the sucking slider shows while sucking";
    const Slider& slider = *hud->eatSlider->GetComponent<Slider>();
    EXPECT_NEAR(slider.value(), pm().staSmokingTime[0] / pm().smokingTime, 1e-6f);
    EXPECT_GT(slider.value(), 0.f);
    Tap(*hud->smokingButton);
    EXPECT_FALSE(pm().inSmoking);
    EXPECT_FALSE(hud->eatSlider->activeSelf());
    EXPECT_EQ(suckLabel.text, hud->smokingLabel);
    Tap(*hud->adsorbentButton);
    EXPECT_FALSE(pm().inSkin);
    EXPECT_EQ(hud->adsorbentButton->image()->sprite, hud->adsorbentSkinImg);
    pm().findHuman.reset();

    // The fly buttons act while held, and the flight relaxes once they are let go.
    Hold(*hud->flyUpButton);
    EXPECT_TRUE(Input::IsPointerOverUI(kFinger)) << "a drag from a button does not orbit the camera";
    test::RunFrames(scene, 30);
    EXPECT_TRUE(pc().inFly);
    EXPECT_GT(pc().fly, 0.3f);
    Release(*hud->flyUpButton);
    EXPECT_FALSE(pc().inFly);
    Hold(*hud->flyDownButton);
    test::RunFrames(scene, 60);
    EXPECT_LT(pc().fly, -0.3f);
    Release(*hud->flyDownButton);

    // The joystick steers.
    GameObject* stick = scene.FindByPath("GamePlayUIManager/GamePlayUI/Joystick");
    ASSERT_TRUE(stick);
    const Vec2 c = Centre(*stick->GetComponent<RectTransform>());
    Frame([&] { Input::TouchDown(kFinger, c); });
    Frame([&] { Input::TouchMove(kFinger, c + Vec2(0.f, 200.f)); });
    EXPECT_GT(Input::GetAxis("Vertical"), 0.8f);
    Frame([&] { Input::TouchUp(kFinger, c + Vec2(0.f, 200.f)); });
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);

    // The clock shows for one run of its panel, its button hidden meanwhile.
    Tap(*hud->showTimerButton);
    EXPECT_TRUE(hud->timer->GetCurrentState(0).IsName("UIShowTimer"));
    EXPECT_FALSE(hud->showTimerButton->gameObject().activeSelf());
    test::RunSeconds(scene, hud->timer->GetCurrentState(0).length + 0.1f);
    EXPECT_TRUE(hud->showTimerButton->gameObject().activeSelf());

    // The evolution button opens the panel over a hidden HUD; its close button brings the HUD back.
    Tap(*hud->openeUpLevelUIButton);
    EXPECT_FALSE(HudShown());
    test::RunSeconds(scene, 0.5f);
    Tap(*panel().closeButton);
    EXPECT_TRUE(HudShown());
    EXPECT_LT(screens->upLevelUI->GetComponent<UIAnimator>()->speed, 0.f);

    // Pause, then resume from the panel.
    Tap(*hud->pauseButton);
    EXPECT_TRUE(screens->gamePauseUI->activeSelf());
    EXPECT_FALSE(HudShown());
    test::RunSeconds(scene, 1.f);
    EXPECT_EQ(Time::timeScale(), 0.f);
    Tap(*pause().resumeButton);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(HudShown());
}

TEST_F(ScreensTest, CockroachButtonsDriveTheirOperationsByTouch) {
    // The restore button lies under its cover until an advert has unlocked it for good.
    Preferences::Global().SetInt("UnlockRestoyButton", 1);
    Load(GameMode::Cockroach);
    EXPECT_FALSE(hud->smokingButton->gameObject().activeInHierarchy());
    test::RunSeconds(scene, 1.2f);  // settled on the floor, past the bite's first cooldown

    Tap(*hud->attackButton);
    EXPECT_TRUE(pc().animator->GetCurrentState(0).IsName("Attack"));
    Tap(*hud->jumpButton);
    EXPECT_TRUE(pc().inJump);
    test::RunSeconds(scene, 2.f);

    player.transform().SetRotation(AngleAxis(120.f, Vec3(0.f, 0.f, 1.f)));
    Tap(*hud->restryButton);
    EXPECT_LT(glm::length(player.transform().up() - Vec3(0.f, 1.f, 0.f)), 0.05f) << "restored upright";

    Hold(*hud->eatButton);
    EXPECT_TRUE(hud->eatButton->isDown);
    Release(*hud->eatButton);
    EXPECT_FALSE(hud->eatButton->isDown);
    EXPECT_FALSE(hud->eatSlider->activeSelf()) << "nothing to eat, no slider";

    // The jaws on the banana's side: the eat button, and the desktop's eat key alike, show the
    // eating progress while held.
    GameObject* banana = scene.Find("Banana1");
    ASSERT_NE(banana, nullptr);
    const Transform& bt = banana->transform();
    const Vec3 side = SafeNormalize(bt.forward());
    Vec3 at = bt.TransformPoint(Vec3(0.f, 0.018f, 0.02f)) + side * (0.03f + 0.016f);
    at.y = 0.76f;
    player.transform().SetPositionAndRotation(
        at, AngleAxis(std::atan2(-side.x, -side.z) * kRad2Deg, Vec3(0, 1, 0)));
    player.body->SetVelocity(Vec3(0.f));
    test::RunSeconds(scene, 0.5f);
    const Slider& slider = *hud->eatSlider->GetComponent<Slider>();
    struct Way {
        const char* how;
        std::function<void()> press, release;
    } ways[] = {
        {"the eat button", [&] { Hold(*hud->eatButton); }, [&] { Release(*hud->eatButton); }},
        {"the E key", [&] { Frame([] { Input::SetKey(Key::E, true); }); },
         [&] { Frame([] { Input::SetKey(Key::E, false); }); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        way.press();
        for (int i = 0; i < 30; ++i) Frame([] {});
        EXPECT_TRUE(hud->eatSlider->activeSelf());
        EXPECT_GT(slider.value(), 0.f);
        way.release();
        Frame([] {});
        EXPECT_FALSE(hud->eatSlider->activeSelf());
    }
}

// A control's box on the screen in pixels: its own rectangle and its descendants'.
struct Box {
    std::string name;
    Vec2 lo{1e9f}, hi{-1e9f};
    bool Overlaps(const Box& o) const {
        constexpr float kSlack = 1.f;
        return lo.x + kSlack < o.hi.x && o.lo.x + kSlack < hi.x && lo.y + kSlack < o.hi.y &&
               o.lo.y + kSlack < hi.y;
    }
};

Box BoxOf(GameObject& root, const std::string& name) {
    Box b{name};
    std::vector<Transform*> todo{&root.transform()};
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        if (const RectTransform* r = t->gameObject().GetComponent<RectTransform>())
            for (const Vec3& c : r->worldCorners()) {
                b.lo = glm::min(b.lo, Vec2(c));
                b.hi = glm::max(b.hi, Vec2(c));
            }
        for (Transform* child : t->children()) todo.push_back(child);
    }
    return b;
}

TEST_F(ScreensTest, HudControlsNeitherOverlapNorLeaveTheScreenAndButtonsFitAThumbAtPhoneAndDesktopSizes) {
    const std::vector<std::string> both = {"Health", "WatchAdHp", "Joystick", "EatSlider", "Timer",
                                           "Tips",   "Pursued",   "Pause",    "ShowTimer"};
    const std::vector<std::string> mode1 = {"Mode1/FindValue", "Mode1/Attack", "Mode1/Jump", "Mode1/Eat",
                                            "Mode1/Restry"};
    const std::vector<std::string> mode2 = {"Mode2/HeartRate0", "Mode2/GirlBlood", "Mode2/WomanBlood",
                                            "Mode2/ManBlood",   "Mode2/Smoking",   "Mode2/Adsorbent",
                                            "Mode2/FlyUp",      "Mode2/FlyDown",   "Mode2/UpLevel"};
    struct Size {
        int w, h;
    };
    for (const GameMode mode : {GameMode::Cockroach, GameMode::Mosquito}) {
        Load(mode);
        GameObject& root = hud->gameObject();
        std::vector<std::string> paths = both;
        for (const std::string& p : mode == GameMode::Cockroach ? mode1 : mode2) paths.push_back(p);
        // 16:9 and 21:9 phones held sideways, and the desktop window.
        for (const Size size : {Size{1920, 1080}, Size{2340, 1080}, Size{1280, 720}}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " mode " +
                         std::to_string(ModeNumber(mode)));
            Screen::SetSize(size.w, size.h);
            std::vector<Box> boxes;
            for (const std::string& path : paths) {
                GameObject* o =
                    root.transform().Find(path) ? &root.transform().Find(path)->gameObject() : nullptr;
                ASSERT_NE(o, nullptr) << path;
                boxes.push_back(BoxOf(*o, path));
                const Box& b = boxes.back();
                EXPECT_TRUE(b.lo.x >= -0.5f && b.lo.y >= -0.5f && b.hi.x <= size.w + 0.5f &&
                            b.hi.y <= size.h + 0.5f)
                    << path << " leaves the screen";
                // A thumb's size: 150 units of the 1080 the canvas is tall (over 9 mm on a phone).
                if (o->GetComponent<Button>()) {
                    const Vec2 extent = b.hi - b.lo;
                    EXPECT_GE(std::min(extent.x, extent.y), 150.f * size.h / 1080.f - 0.5f)
                        << path << " is small";
                }
            }
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(boxes[i].Overlaps(boxes[j]))
                        << boxes[i].name << " overlaps " << boxes[j].name;
            // The buttons of the pause panel, the end screens and the evolution panel too.
            std::vector<std::string> panels = {"GamePauseUI/Panel/Resume", "GamePauseUI/Panel/SaveGame",
                                               "GamePauseUI/Panel/MainMenu", "GameWinUI/Continue",
                                               "GameLoseUI/Continue"};
            if (mode == GameMode::Mosquito)
                for (const char* b : {"Close", "UpLevel", "WatchAd", "Track0/Spend", "Track1/Spend",
                                      "Track2/Spend", "Track3/Spend"})
                    panels.push_back(std::string("UpLevelUI/Panel/") + b);
            for (const std::string& path : panels) {
                Transform* t = screens->transform().Find(path);
                ASSERT_NE(t, nullptr) << path;
                const Box b = BoxOf(t->gameObject(), path);
                const Vec2 extent = b.hi - b.lo;
                EXPECT_GE(std::min(extent.x, extent.y), 150.f * size.h / 1080.f - 0.5f)
                    << path << " is small";
            }
        }
        Screen::SetSize(1280, 720);
        scene.Clear(false);
        test::ResetWorld();
    }
}

TEST_F(ScreensTest, HealthFlashesOnAHitAndWhenFoundAndTheGaugeFollowsTheNoticedValue) {
    Load(GameMode::Cockroach);
    UIAnimator& flash = *hud->hpAnima;
    pm().BeAttack(1);
    test::RunFrames(scene, 1);
    EXPECT_TRUE(flash.GetCurrentState(0).IsName("UIHpBeAttack"));
    EXPECT_EQ(hud->hpNumText->text, std::to_string(pm().hp()));
    EXPECT_NEAR(hud->hpImg->fillAmount, float(pm().hp()) / float(pm().maxHp), 1e-6f);

    // Found while the hit flash plays: the found flash waits for it.
    pm().Found();
    test::RunFrames(scene, 1);
    EXPECT_TRUE(flash.GetCurrentState(0).IsName("UIHpBeAttack"));
    pm().Found();
    pm().SetHp(pm().hp() + 1);  // healing flashes nothing
    test::RunFrames(scene, 1);
    EXPECT_TRUE(flash.GetCurrentState(0).IsName("UIHpBeAttack"));

    // The gauge: the fill moves 4 % of the way per frame and the images fade in.
    pm().Fill();
    test::RunSeconds(scene, 3.f);
    UiImage& fill = *hud->findValueImg[0];
    EXPECT_LT(fill.alpha(), 0.01f) << "faded out while not noticed";
    const float before = fill.fillAmount;
    pm().BeenFind(0.6f);
    test::RunFrames(scene, 1);
    EXPECT_NEAR(fill.fillAmount, before + (pm().beFindValue - before) * 0.04f, 1e-4f);
    test::RunSeconds(scene, 2.f);
    EXPECT_NEAR(fill.fillAmount, pm().beFindValue, 0.05f);
    EXPECT_GT(fill.alpha(), 0.95f);
    pm().Found();
    test::RunFrames(scene, 1);
    EXPECT_TRUE(flash.GetCurrentState(0).IsName("UIHpBeFind")) << "found once the hit flash is over";

    // The fill is drawn over its back (a later sibling draws on top), and the gauge's label shows
    // with the gauge and fades with it.
    const UiImage& back = *hud->findValueImg[1];
    ASSERT_EQ(&fill.transform().parent()->gameObject(), &back.transform().parent()->gameObject());
    EXPECT_GT(fill.transform().GetSiblingIndex(), back.transform().GetSiblingIndex());
    ASSERT_TRUE(hud->findValueCaption);
    EXPECT_GT(hud->findValueCaption->alpha(), 0.95f);
    pm().Fill();
    test::RunSeconds(scene, 3.f);
    EXPECT_LT(hud->findValueCaption->alpha(), 0.01f);
}

TEST_F(ScreensTest, BloodCountersAndHeartRateShowOnlyChanges) {
    Load(GameMode::Mosquito);
    UIAnimator& girl = *hud->beckoningItme[0];
    UIAnimator& woman = *hud->beckoningItme[1];
    test::RunSeconds(scene, 1.f);
    ASSERT_FALSE(girl.GetCurrentState(0).IsName("Show"));
    pm().smokingGirlCount += 1;
    pm().smokingWomanCount += 1;
    test::RunFrames(scene, 1);
    EXPECT_TRUE(girl.GetCurrentState(0).IsName("Show"));
    EXPECT_FALSE(woman.GetCurrentState(0).IsName("Show")) << "one counter per frame";
    test::RunFrames(scene, 1);
    EXPECT_TRUE(woman.GetCurrentState(0).IsName("Show"));
    Text* count = girl.transform().GetChild(0)->gameObject().GetComponent<Text>();
    EXPECT_EQ(count->text, "1");

    // Spent blood shows nothing until the counter rises above what was shown.
    test::RunSeconds(scene, 1.f);
    const float shownAt = girl.GetCurrentState(0).normalizedTime;
    pm().smokingGirlCount = 0;
    test::RunFrames(scene, 1);
    pm().smokingGirlCount = 1;
    test::RunFrames(scene, 1);
    EXPECT_GT(girl.GetCurrentState(0).normalizedTime, shownAt) << "not replayed";
    EXPECT_EQ(count->text, "1");

    // The heart rate as the feeding would set it (the feeding itself held off).
    pm().SetEnabled(false);
    struct Case {
        int rate;
        size_t image;
    };
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.rate);
        pm().heartRate = c.rate;
        test::RunFrames(scene, 1);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(hud->heartRateImg[i]->gameObject().activeSelf(), i == c.image);
    }
}

TEST_F(ScreensTest, AHeldItemButtonKeepsSpendingAnEmptyOneIsGreyedAndTheHudTellsWhatIsLeft) {
    Load(GameMode::Mosquito);
    UpLevelUI& up = panel();
    pm().smokingWomanCount = 30;
    test::RunFrames(scene, 2);
    Text& hudWoman = *hud->beckoningItme[1]->transform().GetChild(0)->gameObject().GetComponent<Text>();
    EXPECT_EQ(hudWoman.text, "30");
    Tap(*hud->openeUpLevelUIButton);
    test::RunSeconds(scene, 0.5f);
    Button& woman = *up.itmeButton[1];
    EXPECT_FALSE(up.itmeButton[0]->interactable) << "no girl's blood: greyed out";
    EXPECT_TRUE(woman.interactable);

    Tap(woman);
    EXPECT_EQ(pm().smokingWomanCount, 29) << "a tap spends one unit";
    // Held for a second: after the delay one unit per interval, and the release spends no more.
    Hold(woman);
    for (int i = 0; i < 59; ++i) Frame([] {});
    const int held = pm().smokingWomanCount;
    const int expected = static_cast<int>((1.f - UpLevelUI::kRepeatDelay) / UpLevelUI::kRepeatInterval);
    EXPECT_NEAR(29 - held, expected, 1);
    Release(woman);
    EXPECT_EQ(pm().smokingWomanCount, held);
    EXPECT_EQ(up.remainingCost(0, 0), 20 - (30 - held));
    Tap(woman);
    EXPECT_EQ(pm().smokingWomanCount, held - 1) << "a tap after a hold spends one unit";

    // Held until the stock runs out: it stops at 0, and greys out.
    Hold(woman);
    for (int i = 0; i < 180; ++i) Frame([] {});
    EXPECT_EQ(pm().smokingWomanCount, 0);
    EXPECT_FALSE(woman.interactable);
    Release(woman);
    pm().smokingWomanCount = 1;
    test::RunFrames(scene, 1);
    Tap(woman);
    EXPECT_EQ(pm().smokingWomanCount, 0) << "the next tap after an emptied hold spends";

    // Back on the HUD, the counter tells the stock left, not the 30 it showed before.
    Tap(*up.closeButton);
    test::RunFrames(scene, 1);
    EXPECT_EQ(hudWoman.text, "0");
}

TEST_F(ScreensTest, EvolutionCostsTwentyFortySixtyPerTrackAndEachLevelIsBoughtOnce) {
    Load(GameMode::Mosquito);
    UpLevelUI& up = panel();
    // Item buttons: [0] girl's → track 2, [1] woman's → track 0, [2] man's → track 1.
    up.SpendBlood(1);
    EXPECT_EQ(up.remainingCost(0, 0), 20) << "no blood, nothing spent";

    pm().smokingWomanCount = 19;
    for (int i = 0; i < 19; ++i) up.SpendBlood(1);
    EXPECT_EQ(pm().smokingWomanCount, 0);
    EXPECT_EQ(up.localLevel(0), 0);
    EXPECT_EQ(up.remainingCost(0, 0), 1);
    pm().smokingWomanCount = 1;
    Tap(*hud->openeUpLevelUIButton);  // the panel's own button, by touch
    test::RunSeconds(scene, 0.5f);
    Tap(*up.itmeButton[1]);
    EXPECT_EQ(up.localLevel(0), 1);
    EXPECT_EQ(up.upLocalLevelTipsText[2]->text, "40") << "the woman's track's cost text";
    const Vec4 green(132 / 255.f, 1.f, 129 / 255.f, 1.f);
    EXPECT_LT(glm::length(up.localLevelImg[0]->color - green), 1e-4f);
    EXPECT_FALSE(up.upLevelButton->gameObject().activeSelf()) << "the other tracks are still at 0";

    pm().smokingManCount = 20;
    pm().smokingGirlCount = 20;
    for (int i = 0; i < 20; ++i) up.SpendBlood(2), up.SpendBlood(0);
    test::RunFrames(scene, 1);
    ASSERT_TRUE(up.upLevelButton->gameObject().activeSelf());
    EXPECT_EQ(up.nextLevel(), 1);
    Tap(*up.upLevelButton);
    EXPECT_EQ(up.level(), 1);
    EXPECT_EQ(pm().level, 1) << "model 1";
    EXPECT_EQ(pm().hp(), 200);
    EXPECT_EQ(pm().maxHp, 200);
    EXPECT_EQ(pm().smokingTime, 3.f);
    EXPECT_EQ(pc().forwardSpeed, 0.02f);
    EXPECT_TRUE(HudShown()) << "buying closes the panel";
    test::RunFrames(scene, 1);
    EXPECT_FALSE(up.upLevelButton->gameObject().activeSelf());
    pm().SetHp(50);
    up.UpLevel();
    EXPECT_EQ(pm().hp(), 50) << "level 1 cannot be bought twice";

    // All three tracks done at level 1: level 3 is on offer directly.
    for (int track = 0; track < 3; ++track) {
        for (int step = 1; step < 3; ++step)
            for (int n = 0; n < (step == 1 ? 40 : 60); ++n) up.UpLocalLevel(track);
        EXPECT_EQ(up.localLevel(track), 3);
        up.UpLocalLevel(track);
        EXPECT_EQ(up.localLevel(track), 3) << "a finished track takes no more";
    }
    test::RunFrames(scene, 1);
    EXPECT_EQ(up.nextLevel(), 3);
    up.UpLevel();
    EXPECT_EQ(pm().hp(), 800);
    EXPECT_EQ(pm().smokingTime, 1.5f);
    test::RunFrames(scene, 1);
    EXPECT_FALSE(up.upLevelButton->gameObject().activeSelf());
    EXPECT_EQ(up.upLocalLevelTipsText[0]->text, "???");
}

TEST_F(ScreensTest, OnlyTheExpertsBloodOffersTheSpecialLevel) {
    Load(GameMode::Mosquito);
    UpLevelUI& up = panel();
    up.SpendBlood(3);
    EXPECT_FALSE(up.toSuperLevel()) << "no expert blood";
    pm().smokingExpertCount = 1;
    up.SpendBlood(3);
    EXPECT_EQ(pm().smokingExpertCount, 0);
    test::RunFrames(scene, 1);
    EXPECT_TRUE(up.upLevelButton->gameObject().activeSelf());
    for (const Ref<Text>& cost : up.upLocalLevelTipsText) EXPECT_EQ(cost->text, "???");
    for (const Ref<UiImage>& marker : up.localLevelImg)
        EXPECT_LT(glm::length(marker->color - Vec4(32 / 255.f, 32 / 255.f, 32 / 255.f, 1.f)), 1e-4f);
    up.UpLevel();
    EXPECT_EQ(up.level(), 4);
    EXPECT_EQ(pm().level, 4);
    EXPECT_EQ(pm().hp(), 1200);
    EXPECT_EQ(pm().smokingTime, 2.f);
    EXPECT_EQ(pc().forwardSpeed, 0.08f);
    test::RunFrames(scene, 1);
    EXPECT_FALSE(up.upLevelButton->gameObject().activeSelf());
}

TEST_F(ScreensTest, TimeFreezesOnlyOnceThePausePanelHasOpenedAndEveryWayBackRestoresIt) {
    Load(GameMode::Mosquito);
    const float opening = screens->gamePauseUI->GetComponent<UIAnimator>()->states.front().length;

    // Resumed before the opening ended: time keeps running, then and later.
    screens->GamePause();
    test::RunSeconds(scene, opening * 0.5f);
    EXPECT_EQ(Time::timeScale(), 1.f);
    screens->GamePlay();
    test::RunSeconds(scene, opening * 2.f);
    EXPECT_EQ(Time::timeScale(), 1.f);

    // Opened fully: frozen one frame after the opening has played through.
    screens->GamePause();
    int frames = 0;
    while (Time::timeScale() == 1.f && frames < 200) {
        test::RunFrames(scene, 1);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.f, opening, 3.f / 60.f);
    const float clock = Time::time();
    test::RunSeconds(scene, 1.f);
    EXPECT_EQ(Time::time(), clock) << "the world stands still";

    struct Exit {
        const char* name;
        std::function<void()> leave;
    };
    const std::vector<Exit> exits = {
        {"resume", [&] { screens->GamePlay(); }},
        {"Escape", [&] { PressKey(Key::Escape); }},
        {"save game", [&] { pause().saveGameButton->Click(); }},
    };
    for (const Exit& exit : exits) {
        SCOPED_TRACE(exit.name);
        screens->GamePause();
        test::RunSeconds(scene, opening + 0.2f);
        ASSERT_EQ(Time::timeScale(), 0.f);
        exit.leave();
        test::RunFrames(scene, 1);
        EXPECT_EQ(Time::timeScale(), 1.f);
        test::RunSeconds(scene, 1.f);
        EXPECT_EQ(Time::timeScale(), 1.f);
        screens->GamePlay();
    }

    // Losing the focus pauses; Escape opens the panel too, and closes it.
    Frame([] { Input::NotifyFocusLost(); });
    EXPECT_TRUE(screens->paused());
    screens->GamePlay();
    test::RunFrames(scene, 1);
    PressKey(Key::Escape);
    EXPECT_TRUE(screens->paused());
    EXPECT_FALSE(HudShown());

    // Over the evolution panel (which lets time run): Escape backs out of it to the HUD, and losing
    // the focus closes it and pauses.
    Tap(*pause().resumeButton);
    Tap(*hud->openeUpLevelUIButton);
    ASSERT_TRUE(screens->upLevelOpen());
    PressKey(Key::Escape);
    EXPECT_FALSE(screens->upLevelOpen());
    EXPECT_TRUE(HudShown());
    EXPECT_FALSE(screens->paused());
    Tap(*hud->openeUpLevelUIButton);
    ASSERT_TRUE(screens->upLevelOpen());
    Frame([] { Input::NotifyFocusLost(); });
    EXPECT_FALSE(screens->upLevelOpen());
    EXPECT_TRUE(screens->paused());
    EXPECT_FALSE(HudShown());

    // Leaving for the main menu, last: the loading screen takes over and keeps time running.
    test::RunSeconds(scene, opening + 0.2f);
    ASSERT_EQ(Time::timeScale(), 0.f);
    pause().mainMenuButton->Click();
    EXPECT_EQ(Time::timeScale(), 1.f);
    ASSERT_TRUE(screens->loadSceneUI);
    EXPECT_TRUE(screens->loadSceneUI->activeSelf());
    EXPECT_EQ(screens->loadSceneUI->GetComponent<LoadSceneUI>()->asset, "Mode2Tips");
    test::RunSeconds(scene, 1.f);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(ScreensTest, DeathShowsTheLoseScreenAndItsMusicOnceAndTheWinScreenKeepsShowing) {
    Load(GameMode::Mosquito);
    AudioSource& music = *screens->audioSource;
    music.Stop();
    pm().BeAttack(pm().hp());
    EXPECT_TRUE(screens->gameLoseUI->activeSelf());
    EXPECT_FALSE(HudShown());
    EXPECT_EQ(music.clipName(), "GameLose");
    EXPECT_TRUE(music.isPlaying());
    test::RunFrames(scene, 30);
    const float into = music.time();
    test::RunSeconds(scene, 2.f);  // the death animation plays out and reports again
    EXPECT_FALSE(player.root->GetComponent<PlayerController>()) << "the death has played out";
    EXPECT_GT(music.time(), into) << "not restarted";
    EXPECT_TRUE(screens->gameLoseUI->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.f) << "the world goes on behind the screen";

    screens->GameLoseContinue();
    EXPECT_FALSE(screens->gameLoseUI->activeSelf());
    // The win check calls on every step once won: the screen comes back, even after continue.
    screens->GameWin();
    screens->GameWinContinue();
    screens->GameWin();
    EXPECT_TRUE(screens->gameWinUI->activeSelf());
    EXPECT_FALSE(HudShown());
}

}  // namespace
}  // namespace ph
