#include "platform/anim/animator.h"

#include "platform/anim/animator_controller.h"
#include "rig_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ph::test {
namespace {

TEST_F(RigTest, NormalisedTimeKeepsGrowingPastOneForLoopingAndNonLoopingStates) {
    // Move at Forward 0 is the looping 1 s Idle; Dead is the non-looping 1 s Swing.
    Run(2.3f);
    EXPECT_EQ(Current(), "Move");
    EXPECT_NEAR(Time0(), 2.3f, 1e-3f);

    animator->Play("Dead");
    Run(1.0f);
    EXPECT_GT(Time0(), 1.f - 1e-4f);
    Run(0.5f);
    EXPECT_NEAR(Time0(), 1.5f, 1e-3f);
    EXPECT_TRUE(animator->GetCurrentState(0).IsName("Dead"));
    EXPECT_TRUE(animator->GetCurrentState(0).IsName("Base.Dead"));
    EXPECT_NEAR(ArmYaw(), 90.f, 0.01f) << "a finished non-looping clip holds its last frame";
}

TEST_F(RigTest, FrameTickAdvancesByScaledTimeSoTimeScaleZeroFreezes) {
    for (int i = 0; i < 10; ++i) scene.Frame(0.05f);
    EXPECT_NEAR(Time0(), 0.5f, 1e-3f);
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 10; ++i) scene.Frame(0.05f);
    EXPECT_NEAR(Time0(), 0.5f, 1e-3f);
}

TEST_F(RigTest, PlayingBackwardsFromOneWithSpeedMinusOneReachesZero) {
    animator->speed = -1.f;
    animator->Play("Dead", 0, 1.f);
    Run(0.5f);
    EXPECT_NEAR(Time0(), 0.5f, 1e-3f);
    EXPECT_NEAR(ArmYaw(), 45.f, 0.05f);
    Run(0.5f);
    EXPECT_LE(Time0(), 1e-4f);
    EXPECT_NEAR(ArmYaw(), 0.f, 0.05f);
    EXPECT_EQ(Current(), "Dead") << "no exit-time transition fires while time runs backwards";
}

TEST_F(RigTest, PlayKeepsTheCurrentStateUnlessGivenATime) {
    animator->Play("Attack");
    Run(0.3f);
    animator->Play("Attack");
    EXPECT_NEAR(Time0(), 0.3f, 1e-3f);
    animator->Play("Attack", 0, 0.f);
    EXPECT_NEAR(Time0(), 0.f, 1e-6f);
    animator->Play("Attack", 0, 0.75f);
    EXPECT_NEAR(Time0(), 0.75f, 1e-6f);

    animator->Play("Empty");  // layer -1 finds the first layer that has it
    EXPECT_EQ(Current(1), "Empty");
    EXPECT_EQ(Current(0), "Attack");
}

TEST_F(RigTest, ExitTimeTransitionLeavesAtTheEndOfTheClip) {
    animator->Play("Attack");
    Run(0.9f);
    EXPECT_EQ(Current(), "Attack");
    Run(0.2f);
    EXPECT_EQ(Current(), "Move");
    EXPECT_LT(Time0(), 0.15f);
}

TEST_F(RigTest, CrossFadeKeepsTheSourceCurrentAndBlendsThePose) {
    animator->Play("Hurt");  // 1 s clip at speed 2, then a 0.5 s fade to Move
    Run(0.51f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Hurt");
    EXPECT_EQ(animator->GetNextState(0).name, "Move");
    Run(0.25f);
    // Hurt holds its last frame (90) and Move shows Idle (0): halfway through the fade.
    EXPECT_NEAR(ArmYaw(), 45.f, 3.f);
    Run(0.3f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Move");
    EXPECT_NEAR(ArmYaw(), 0.f, 0.05f);
}

TEST_F(RigTest, ConditionTransitionFromAnyStateFiresOnceAndDoesNotRestart) {
    Run(0.1f);
    animator->SetBool("Dying", true);
    EXPECT_TRUE(animator->GetBool("Dying"));
    animator->Advance(0.01f);
    EXPECT_EQ(Current(), "Dead");
    Run(0.5f);
    EXPECT_NEAR(Time0(), 0.5f, 0.02f);
}

TEST_F(RigTest, LayerWeightBlendsTheUpperLayerOverTheBase) {
    // Base shows Idle (0 degrees); the upper layer's Strike holds 90.
    for (float weight : {0.f, 0.5f, 1.f}) {
        animator->SetLayerWeight(1, weight);
        animator->Advance(0.01f);
        EXPECT_NEAR(animator->GetLayerWeight(1), weight, 1e-6f);
        EXPECT_NEAR(ArmYaw(), 90.f * weight, 0.05f) << "weight " << weight;
    }
    animator->SetLayerWeight(0, 0.f);
    EXPECT_EQ(animator->GetLayerWeight(0), 1.f) << "the base layer always weighs 1";
}

TEST_F(RigTest, DampedSetConvergesExponentiallyWhateverTheStep) {
    const float dampTime = 0.1f;
    for (float dt : {0.02f, 0.01f, 0.005f}) {
        animator->SetFloat("Forward", 0.f);
        const int steps = static_cast<int>(std::lround(dampTime / dt));
        for (int i = 0; i < steps; ++i) animator->SetFloat("Forward", 1.f, dampTime, dt);
        // After dampTime seconds e^-1 of the gap is left.
        EXPECT_NEAR(animator->GetFloat("Forward"), 1.f - std::exp(-1.f), 1e-4f) << "dt " << dt;
    }
    animator->SetFloat("Forward", 0.3f, 0.f, 0.02f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), 0.3f);
}

TEST_F(RigTest, BlendTreeWeightsFollowTheThresholds) {
    struct Case {
        float forward, yaw, length;
    };
    // Idle 0 deg / 1 s at 0, Walk 40 deg / 2 s at 0.4, Run 100 deg / 0.5 s at 1.
    for (Case c : {Case{0.f, 0.f, 1.f}, Case{0.4f, 40.f, 2.f}, Case{1.f, 100.f, 0.5f}, Case{0.2f, 20.f, 1.5f},
                   Case{0.7f, 70.f, 1.25f}, Case{-1.f, 0.f, 1.f}, Case{3.f, 100.f, 0.5f}}) {
        animator->SetFloat("Forward", c.forward);
        animator->Advance(0.01f);
        EXPECT_NEAR(ArmYaw(), c.yaw, 0.05f) << "Forward " << c.forward;
        EXPECT_NEAR(animator->GetCurrentState(0).length, c.length, 1e-4f) << "Forward " << c.forward;
    }
}

TEST_F(RigTest, BonesArePosedFromTheClipAndOnlyWhilePosingIsOn) {
    body->transform().SetLocalPosition({0.f, 2.f, 0.f});
    animator->Play("Attack", 0, 0.f);
    Run(0.5f);
    EXPECT_NEAR(ArmYaw(), 45.f, 0.05f);
    EXPECT_NEAR(arm->transform().localPosition().y, 0.5f, 1e-4f);
    EXPECT_NEAR(body->transform().localPosition().y, 2.f, 1e-6f) << "a bone no clip animates is left alone";

    Animator::SetPosingEnabled(false);
    Run(0.25f);
    EXPECT_NEAR(Time0(), 0.75f, 1e-3f) << "states advance without posing";
    EXPECT_NEAR(ArmYaw(), 45.f, 0.05f);
}

// A bone the clip holds is not written again, so nothing hanging below it is told it moved; one the
// clip moves is written every posed frame.
TEST_F(RigTest, AHeldBoneIsNotWrittenAgain) {
    GameObject* hand = scene.NewObject("Hand", &arm->transform());
    bool moved = false;
    hand->transform().SetMoveFlag(&moved);
    animator->Play("Move", 0, 0.f);  // Forward 0: the idle clip's single key
    Run(0.05f);
    hand->transform().position();
    moved = false;
    const uint64_t held = arm->transform().version();
    Run(0.2f);
    EXPECT_EQ(arm->transform().version(), held);
    EXPECT_FALSE(moved);

    animator->Play("Attack", 0, 0.f);
    for (int i = 0; i < 3; ++i) {
        const uint64_t before = arm->transform().version();
        animator->Advance(0.01f);
        EXPECT_NE(arm->transform().version(), before) << i;
    }
    EXPECT_TRUE(moved);
    hand->transform().SetMoveFlag(nullptr);
}

// Posing every third frame: state and time run on every frame, each posed frame is exactly the pose
// of every-frame posing, and back at 1 the very next frame poses.
TEST_F(RigTest, ThinnedPosingPosesExactlyOnTheFramesItPoses) {
    auto yaws = [&](int interval, int frames) {
        animator->poseInterval = 1;
        animator->Play("Attack", 0, 0.f);
        animator->Advance(0.f);
        animator->poseInterval = interval;
        std::vector<Quat> out{arm->transform().localRotation()};
        for (int i = 0; i < frames; ++i) {
            animator->Advance(0.01f);
            out.push_back(arm->transform().localRotation());
        }
        return out;
    };
    const std::vector<Quat> every = yaws(1, 12);
    const std::vector<Quat> third = yaws(3, 12);
    EXPECT_NEAR(Time0(), 0.12f, 1e-4f) << "time runs on between posings";
    for (size_t k = 0; k < every.size(); ++k) EXPECT_EQ(third[k], every[k - k % 3]) << k;  // 3, 6, ... pose
    animator->poseInterval = 1;
    animator->Advance(0.01f);
    EXPECT_NEAR(ArmYaw(), 90.f * 0.13f, 0.05f);
}

// A pose that nothing it is made from changed is kept from the last posing; every one of these
// changes, made while the arm holds still, must show at once.
TEST_F(RigTest, AHeldPoseGivesWayToAnyChangeOfWhatMakesIt) {
    using Step = std::function<void(Animator&)>;
    struct Case {
        const char* what;
        Step hold;    // on top of Forward 0.2 (the arm at 20 degrees, between Idle and Walk)
        Step change;  // made while held
        float yaw;    // the arm's, posed at once
    };
    const Step nothing = [](Animator&) {};
    const Case cases[] = {
        {"upper layer weight", nothing, [](Animator& a) { a.SetLayerWeight(1, 0.5f); }, 55.f},
        {"blend parameter onto the next motion", nothing, [](Animator& a) { a.SetFloat("Forward", 0.4f); },
         40.f},
        {"blend parameter between the same two motions", nothing,
         [](Animator& a) { a.SetFloat("Forward", 0.1f); }, 10.f},
        {"another state", nothing, [](Animator& a) { a.Play("Dead", 0, 0.5f); }, 45.f},
        {"a finished clip played again from a new time", [](Animator& a) { a.Play("Dead", 0, 0.9f); },
         [](Animator& a) { a.Play("Dead", 0, 0.25f); }, 22.5f},
        {"upper layer to a state of no motion", [](Animator& a) { a.SetLayerWeight(1, 1.f); },
         [](Animator& a) { a.Play("Empty", 1); }, 20.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        animator->SetFloat("Forward", 0.2f);
        c.hold(*animator);
        Run(0.3f);  // held: one-key clips, or a clip run to its end
        const float held = ArmYaw();
        c.change(*animator);
        animator->Advance(0.f);
        EXPECT_NEAR(ArmYaw(), c.yaw, 0.05f) << "held at " << held;
    }
}

// A cross-fade between two held poses changes only by how far it has got.
TEST_F(RigTest, ACrossFadeBetweenHeldPosesMovesEveryFrame) {
    animator->Play("Hurt", 0, 1.f);  // its last frame (90) holds; Move shows the one-key Idle (0)
    animator->Advance(0.05f);
    ASSERT_TRUE(animator->IsInTransition(0));
    float last = ArmYaw();
    for (int i = 0; i < 5; ++i) {
        animator->Advance(0.05f);
        EXPECT_LT(ArmYaw(), last - 5.f) << i;
        last = ArmYaw();
    }
}

TEST_F(RigTest, PlaybackModeFreezesUntilPlayed) {
    arm->transform().SetLocalEulerAngles({0.f, 10.f, 0.f});
    animator->speed = 0.f;
    animator->StartPlayback();
    for (int i = 0; i < 5; ++i) scene.Frame(0.1f);
    EXPECT_NEAR(ArmYaw(), 10.f, 0.01f) << "rests in its authored pose";
    EXPECT_NEAR(Time0(), 0.f, 1e-6f);

    animator->speed = 1.f;
    animator->Play("Attack", 0, 0.f);
    EXPECT_FALSE(animator->inPlayback());
    for (int i = 0; i < 5; ++i) scene.Frame(0.1f);
    EXPECT_NEAR(Time0(), 0.5f, 1e-3f);
}

TEST_F(RigTest, UnknownNamesAreIgnoredWithOneLogLine) {
    for (int i = 0; i < 3; ++i) {
        animator->Play("Fly");
        animator->SetFloat("Speed", 1.f);
        animator->SetBool("Forward", true);  // a float parameter
        animator->Play("Move", 7);
    }
    EXPECT_EQ(animator->GetFloat("Speed"), 0.f);
    EXPECT_FALSE(animator->GetCurrentState(5).IsName("Move"));
    EXPECT_EQ(Current(), "Move");
    int fly = 0, speed = 0, forward = 0;
    for (const std::string& line : Debug::RecentLines()) {
        fly += line.find("\"Fly\"") != std::string::npos;
        speed += line.find("\"Speed\"") != std::string::npos;
        forward += line.find("\"Forward\"") != std::string::npos;
    }
    EXPECT_EQ(fly, 1);
    EXPECT_EQ(speed, 1);
    EXPECT_EQ(forward, 1);
}

TEST(AnimatorLoading, AuthoredControllerNameLoadsOnceAndIsShared) {
    Time::Reset();
    AnimatorControllerLibrary::Global().SetRootDirectory(ANIM_FIXTURES_DIR);
    Scene scene;
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    GameObject* c = scene.CreateObject("C");
    a->AddComponent<Animator>()->controller = "rig";
    b->AddComponent<Animator>()->controller = "rig";
    c->AddComponent<Animator>()->controller = "missing";
    Debug::ClearRecent();
    scene.Birth(*a);
    scene.Birth(*b);
    scene.Birth(*c);
    const Animator* first = a->GetComponent<Animator>();
    ASSERT_NE(first->runtimeController(), nullptr);
    EXPECT_EQ(first->runtimeController(), b->GetComponent<Animator>()->runtimeController());

    Animator* broken = c->GetComponent<Animator>();
    EXPECT_EQ(broken->runtimeController(), nullptr);
    broken->Play("Move");
    broken->SetFloat("Forward", 1.f);
    scene.Frame(0.1f);
    EXPECT_EQ(broken->GetCurrentState(0).name, "");
    const auto lines = Debug::RecentLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("missing.json") != std::string::npos && l.find("C") != std::string::npos;
    }));
}

}  // namespace
}  // namespace ph::test
