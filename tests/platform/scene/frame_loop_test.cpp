#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "recorder.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

using test::HookLog;
using test::Recorder;

// Stands in for the physics world: records where in the step it runs.
class StepRecorder : public SceneSystem {
public:
    // The scene argument is supplied by EnsureSystem; callers pass only what comes after it.
    StepRecorder(Scene&, HookLog& log) : log_(log) {}
    void FixedStep(float dt) override { log_.lines.push_back("physics " + std::to_string(dt)); }
    void EndFrame() override { log_.lines.push_back("endframe"); }

private:
    HookLog& log_;
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Time::SetTimeScale(1.f);
    }
    HookLog log;  // declared first: the scene's teardown still writes to it
    Scene scene;
};

TEST_F(FrameLoopTest, FixedTicksComeBeforePhysicsAndFrameTicksAfter) {
    scene.NewObject("a")->AddComponent<Recorder>(log, "a");
    scene.EnsureSystem<StepRecorder>(log);
    scene.Frame(0.04f);  // two fixed steps
    // Drops the set-up lines and cuts each remaining one at its first space, so "physics 0.020000"
    // is compared as "physics" and the step length does not matter.
    std::vector<std::string> order;
    for (auto& l : log.lines)
        if (l != "a.create" && l != "a.enable" && l != "a.start") order.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(order, (std::vector<std::string>{"a.fixed", "physics", "a.fixed", "physics", "a.tick", "a.late",
                                               "endframe"}));
}

TEST_F(FrameLoopTest, FixedStepsFollowTheScaledAccumulatorAndAreCapped) {
    struct Case {
        float timeScale, frameDelta;
        int frames;
        uint64_t expectedSteps;
    };
    const Case cases[] = {
        {1.f, 1 / 60.f, 60, 50},  // 1 s of frames = 50 steps of 0.02 s
        {0.5f, 1 / 60.f, 60, 25},
        {0.f, 1 / 60.f, 60, 0},
        {1.f, 1.f, 1, 8},  // a long hitch is capped, not replayed
    };
    for (const Case& c : cases) {
        // Each case needs both a fresh clock and a fresh scene, because the scale lives in the
        // clock and the step count in the scene.
        Time::Reset();
        Scene s;
        Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) s.Frame(c.frameDelta);
        // Adding 1/60 repeatedly in floats can land just short of a step boundary, so one step
        // either way is accepted. In the last case 1 s would need 50 steps, and the cap allows 8.
        EXPECT_NEAR(static_cast<double>(s.fixedStepCount()), static_cast<double>(c.expectedSteps), 1.0)
            << "scale " << c.timeScale << " delta " << c.frameDelta;
    }
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsScaledTimeButNotUnscaled) {
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 30; ++i) scene.Frame(0.02f);
    EXPECT_EQ(Time::time(), 0.f);
    EXPECT_EQ(Time::deltaTime(), 0.f);
    EXPECT_NEAR(Time::unscaledTime(), 0.6f, 1e-4f);
}

class TaskOwner : public Component {
public:
    explicit TaskOwner(HookLog& log) : log_(log) {}
    void OnTick() override { log_.lines.push_back("tick"); }
    // A coroutine that uses the component's members across its waits, so it must not be resumed
    // once the component is gone; the scene takes care of that by tying the task to its owner.
    Task Run(bool unscaled) {
        log_.lines.push_back("task begins");
        co_await NextFrame{};
        log_.lines.push_back("task next frame");
        co_await (unscaled ? WaitSecondsUnscaled(0.1f) : WaitSeconds(0.1f));
        log_.lines.push_back("task waited");
    }

private:
    HookLog& log_;
};

TEST_F(FrameLoopTest, TasksRunToTheirFirstWaitThenResumeAfterTheTicks) {
    auto* owner = scene.NewObject("o")->AddComponent<TaskOwner>(log);
    scene.StartTask(owner, owner->Run(false));
    // StartTask itself runs the body up to the first co_await, before any frame.
    EXPECT_EQ(log.lines, std::vector<std::string>{"task begins"});
    scene.Frame(0.02f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"task begins", "tick", "task next frame"}));
    // The wait began in the frame above, so these four frames bring it to 0.08 s of 0.1 s.
    for (int i = 0; i < 4; ++i) scene.Frame(0.02f);
    EXPECT_EQ(log.Count("task waited"), 0);
    scene.Frame(0.02f);
    scene.Frame(0.02f);  // 0.1 s after the wait began, give or take float rounding
    EXPECT_EQ(log.Count("task waited"), 1);
    // A finished task is dropped from the scene's list without further calls.
    EXPECT_EQ(scene.taskCount(), 0u);
}

TEST_F(FrameLoopTest, ScaledWaitsHoldWhilePausedAndUnscaledOnesDoNot) {
    auto* a = scene.NewObject("a")->AddComponent<TaskOwner>(log);
    // Both tasks write the same lines, so the unscaled one gets a separate log to tell them apart.
    HookLog other;
    auto* b = scene.NewObject("b")->AddComponent<TaskOwner>(other);
    scene.StartTask(a, a->Run(false));
    scene.StartTask(b, b->Run(true));
    Time::SetTimeScale(0.f);
    // 0.4 s of unscaled time, four times the wait. Both tasks still get past NextFrame, which does
    // not depend on scaled time.
    for (int i = 0; i < 20; ++i) scene.Frame(0.02f);
    EXPECT_EQ(log.Count("task waited"), 0);
    EXPECT_EQ(other.Count("task waited"), 1);
}

TEST_F(FrameLoopTest, TasksEndWithTheirOwner) {
    auto* owner = scene.NewObject("o")->AddComponent<TaskOwner>(log);
    scene.StartTask(owner, owner->Run(false));
    scene.Destroy(&owner->gameObject());
    scene.Frame(0.02f);
    scene.Frame(0.02f);
    EXPECT_EQ(scene.taskCount(), 0u);
    EXPECT_EQ(log.Count("task next frame"), 1) << "it ran in the frame its owner died, then stopped";
}

// Only the hooks a class declares are delivered from the per-hook lists; a class inherits the hooks
// its bases declare, and a component handed over as a plain pointer gets every hook.
class LateOnly : public Component {
public:
    explicit LateOnly(HookLog& log, std::string id) : log_(log), id_(std::move(id)) {}
    void OnLateTick() override { log_.lines.push_back(id_ + ".late"); }

protected:
    HookLog& log_;
    std::string id_;
};
class LateAndTick : public LateOnly {
public:
    using LateOnly::LateOnly;
    void OnTick() override { log_.lines.push_back(id_ + ".tick"); }
};

TEST_F(FrameLoopTest, FrameHooksReachTheClassesThatDeclareThemInHierarchyOrder) {
    // The mask is worked out from the class alone, with no instance.
    EXPECT_EQ(Component::FrameHooksOf<LateOnly>(), unsigned(kHookLateTick));
    EXPECT_EQ(Component::FrameHooksOf<LateAndTick>(), unsigned(kHookLateTick | kHookTick));
    EXPECT_EQ(Component::FrameHooksOf<Recorder>(), unsigned(kAllFrameHooks));

    GameObject* root = scene.NewObject("root");
    root->AddComponent<LateOnly>(log, "l");
    GameObject* child = scene.NewObject("child", &root->transform());
    child->AddComponent<LateAndTick>(log, "lt");
    Component* plain = child->AddComponent(std::make_unique<LateOnly>(log, "p"));
    EXPECT_EQ(plain->frameHooks(), unsigned(kAllFrameHooks));
    scene.Frame(1 / 60.f);
    // The phase comes first and the hierarchy second: the one tick runs before all late ticks,
    // then the root comes before its child, and components on the same object follow the order in
    // which they were added.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"lt.tick", "l.late", "lt.late", "p.late"}));

    // A component added during a frame joins the lists from the next one; a disabled one leaves them.
    log.lines.clear();
    root->AddComponent<Recorder>(log, "r");
    // Disabled between frames, so it must be missing from both frames that follow, while the other
    // components keep running.
    child->GetComponent<LateAndTick>()->SetEnabled(false);
    scene.Frame(1 / 60.f);
    scene.Frame(1 / 60.f);
    EXPECT_EQ(log.Count("lt.tick"), 0);
    EXPECT_EQ(log.Count("r.tick"), 2);
    EXPECT_EQ(log.Count("l.late"), 2);
}

}  // namespace
}  // namespace ph
