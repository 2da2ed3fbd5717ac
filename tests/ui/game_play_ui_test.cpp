// The HUD's tip banner from its real template: one tip at a time, each for one run of its animation.
#include "ui/game_play_ui.h"

#include "../world/world_fixture.h"
#include "core/game_event.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

constexpr float kFrame = 1.f / 60.f;

class GamePlayUITest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorldObjects();
        GameEvent::Close();
        const Result<TemplateRef> tmpl = TemplateLibrary::Global().Get("UI/GamePlayUI");
        ASSERT_TRUE(tmpl.ok()) << tmpl.message();
        GameObject* root = scene.Instantiate(*tmpl, Vec3(0.f), IdentityQuat());
        ASSERT_TRUE(root);
        hud = root->GetComponent<GamePlayUI>();
        ASSERT_TRUE(hud && hud->tipsAnima && hud->tipsText);
        ASSERT_TRUE(hud->tipsAnima->HasState("UIShowTips"));
    }
    void TearDown() override {
        GameEvent::Close();
        scene.Clear(false);
    }
    GameObject& Banner() { return hud->tipsAnima->gameObject(); }
    // Frames until the banner has gone, at most `limit`.
    int FramesShown(int limit) {
        int frames = 0;
        while (Banner().activeSelf() && frames < limit) {
            scene.Frame(kFrame);
            ++frames;
        }
        return frames;
    }

    Scene scene;
    GamePlayUI* hud = nullptr;
};

TEST_F(GamePlayUITest, ShowsQueuedTipsOneAtATimeEachForOneRunOfTheBanner) {
    scene.Frame(kFrame);
    EXPECT_FALSE(Banner().activeSelf()) << "hidden at start with nothing to show";

    GameEvent::PushEvent("tips", "你是一只蟑螂。");
    GameEvent::PushEvent("tips", "你需要击败所有的人类。");
    scene.Frame(kFrame);
    EXPECT_TRUE(hud->showTips());
    EXPECT_TRUE(Banner().activeSelf());
    EXPECT_EQ(hud->tipsText->text, "你是一只蟑螂。");
    EXPECT_EQ(GameEvent::count(), 1) << "the second waits its turn";

    const float length = hud->tipsAnima->GetCurrentState(0).length;
    const int shown = FramesShown(1000);
    EXPECT_NEAR(shown * kFrame, length, 2.f * kFrame);
    EXPECT_FALSE(hud->showTips());
    EXPECT_EQ(GameEvent::count(), 1);

    // The next tip comes up on the following frame, from the banner's start.
    scene.Frame(kFrame);
    EXPECT_TRUE(Banner().activeSelf());
    EXPECT_EQ(hud->tipsText->text, "你需要击败所有的人类。");
    EXPECT_LT(hud->tipsAnima->GetCurrentState(0).normalizedTime, 0.1f);
    EXPECT_EQ(GameEvent::count(), 0);
    FramesShown(1000);
    scene.Frame(kFrame);
    EXPECT_FALSE(Banner().activeSelf());
    EXPECT_FALSE(hud->showTips());
}

TEST_F(GamePlayUITest, ABurstOfOnePressesAnswerShowsOnceAndTheNextTipRightAfterIt) {
    const std::string kNoHuman = "周围没有人类可吸附";
    const std::string kUnit = "获得A型血液";
    GameEvent::PushEventOnce("tips", kNoHuman);
    scene.Frame(kFrame);
    ASSERT_EQ(hud->tipsText->text, kNoHuman);
    // The player keeps pressing while the answer shows, then feeding pays a unit.
    for (int i = 0; i < 30; ++i) {
        GameEvent::PushEventOnce("tips", kNoHuman);
        scene.Frame(kFrame);
    }
    GameEvent::PushEvent("tips", kUnit);
    for (int i = 0; i < 30; ++i) GameEvent::PushEventOnce("tips", kNoHuman);
    EXPECT_EQ(GameEvent::count(), 1) << "only the unit's tip waits";
    FramesShown(1000);
    scene.Frame(kFrame);
    EXPECT_EQ(hud->tipsText->text, kUnit) << "shown right after the first";
    FramesShown(1000);
    scene.Frame(kFrame);
    EXPECT_FALSE(Banner().activeSelf());

    // Once the banner has gone, the same answer to a new press shows again.
    GameEvent::PushEventOnce("tips", kNoHuman);
    scene.Frame(kFrame);
    EXPECT_TRUE(Banner().activeSelf());
    EXPECT_EQ(hud->tipsText->text, kNoHuman);
}

}  // namespace
}  // namespace ph
