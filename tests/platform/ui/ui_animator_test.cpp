// UI animator: normalised time, key-frame blending, restarts and playback.

#include "platform/ui/ui_animator.h"

#include "platform/scene/debug_log.h"
#include "ui_fixture.h"

namespace ph::test {
namespace {

class UiAnimatorTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel = Rect("Panel", {});
        panel->SetActive(false);
        animator = panel->AddComponent<UIAnimator>();
        // Idle first so that showing the panel does not flash it.
        animator->states = {
            {"Idle", 1.f, false, {}},
            {"Flash",
             0.5f,
             false,
             {{0.f, 0.f, {1, 1}, {0, 0}}, {0.25f, 1.f, {2, 2}, {0, 40}}, {0.5f, 0.5f, {1, 1}, {0, 0}}}},
            {"Pulse", 1.f, true, {{0.f, 0.f, {1, 1}, {0, 0}}, {1.f, 1.f, {1, 1}, {0, 0}}}},
        };
        animator->defaultState = "Idle";
        panel->SetActive(true);
    }
    GameObject* panel = nullptr;
    UIAnimator* animator = nullptr;
};

TEST_F(UiAnimatorTest, NormalisedTimeGrowsAndKeysBlend) {
    EXPECT_TRUE(animator->GetCurrentState().IsName("Idle"));
    animator->Play("Flash");
    struct Step {
        float dt;
        float normalized, alpha, scale, offsetY;
    };
    const Step steps[] = {
        {0.f, 0.f, 0.f, 1.f, 0.f},
        {0.125f, 0.25f, 0.5f, 1.5f, 20.f},  // half-way to the middle key
        {0.125f, 0.5f, 1.f, 2.f, 40.f},     // on it
        {0.1875f, 0.875f, 0.625f, 1.25f, 10.f},
        {0.25f, 1.375f, 0.5f, 1.f, 0.f},  // past the end: time goes on, the last key holds
    };
    for (const Step& s : steps) {
        animator->Advance(s.dt);
        const UIAnimatorStateInfo info = animator->GetCurrentState(0);
        EXPECT_TRUE(info.IsName("Flash"));
        EXPECT_NEAR(info.normalizedTime, s.normalized, 1e-5f);
        EXPECT_NEAR(animator->sampledAlpha(), s.alpha, 1e-5f) << s.normalized;
        EXPECT_NEAR(animator->sampledScale().x, s.scale, 1e-5f) << s.normalized;
        EXPECT_NEAR(animator->sampledOffset().y, s.offsetY, 1e-4f) << s.normalized;
    }

    animator->Play("Flash");
    EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 1.375f, 1e-5f)
        << "playing the current state keeps its time";
    animator->Play("Flash", 0, 0.f);
    EXPECT_EQ(animator->GetCurrentState().normalizedTime, 0.f) << "a given time restarts it";

    animator->Play("Pulse");
    animator->Advance(1.25f);
    EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 1.25f, 1e-5f);
    EXPECT_NEAR(animator->sampledAlpha(), 0.25f, 1e-5f) << "a looping state repeats its keys";

    Debug::ClearRecent();
    animator->Play("Nope");
    animator->Play("Nope");
    EXPECT_TRUE(animator->GetCurrentState().IsName("Pulse"));
    int lines = 0;
    for (const auto& line : Debug::RecentLines()) lines += line.find("Nope") != std::string::npos;
    EXPECT_EQ(lines, 1) << "an unknown state is reported once";
}

TEST_F(UiAnimatorTest, BackwardsPlaybackAndRestartOnShow) {
    // A panel that slides in with speed 1 from 0 and out with speed -1 from 1.
    animator->speed = 0.f;
    animator->StartPlayback();
    scene.Frame(0.5f);
    EXPECT_TRUE(animator->GetCurrentState().IsName("Idle"));
    EXPECT_EQ(animator->GetCurrentState().normalizedTime, 0.f) << "frozen in playback";

    animator->speed = -1.f;
    animator->Play("Flash", 0, 1.f);
    EXPECT_FALSE(animator->inPlayback());
    animator->Advance(0.25f);
    EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.5f, 1e-5f);
    animator->Advance(0.5f);
    EXPECT_NEAR(animator->GetCurrentState().normalizedTime, -0.5f, 1e-5f);
    EXPECT_NEAR(animator->sampledAlpha(), 0.f, 1e-5f) << "before the start the first key holds";

    // The frame tick uses scaled time: a paused game freezes the panel unless it runs unscaled.
    animator->speed = 1.f;
    animator->Play("Pulse", 0, 0.f);
    Time::SetTimeScale(0.f);
    scene.Frame(0.25f);
    EXPECT_EQ(animator->GetCurrentState().normalizedTime, 0.f);
    animator->unscaledTime = true;
    scene.Frame(0.25f);
    EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.25f, 1e-5f);
    Time::SetTimeScale(1.f);

    // Showing the panel again plays its default state from the start.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentState().IsName("Idle"));
    EXPECT_EQ(animator->GetCurrentState().normalizedTime, 0.f);
}

}  // namespace
}  // namespace ph::test
