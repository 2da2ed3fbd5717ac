/*
 * Gives the animation tests a three-level rig driven by the "rig" controller, loaded from the
 * fixtures folder. SetUp resets the shared clock, log, posing switch and library root before it
 * builds the objects, so a test starts from a known state. Tests then advance the animator through
 * Run, or the scene by frames, and read the result from the arm or from the current state.
 */
#pragma once
// A small rig for the animation tests: Rig (Animator) / Body / Arm, with the fixture controller.

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller_library.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ph::test {

// Maps an angle above 180 to its negative equivalent, so 350 reads as -10 and a small turn to
// either side compares near zero.
inline float Yaw(const Transform& t) {
    float y = t.localEulerAngles().y;
    return y > 180.f ? y - 360.f : y;
}

class RigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Debug::ClearRecent();
        Animator::SetPosingEnabled(true);
        AnimatorControllerLibrary::Global().SetRootDirectory(ANIM_FIXTURES_DIR);
        rig = scene.NewObject("Rig");
        body = scene.NewObject("Body", &rig->transform());
        arm = scene.NewObject("Arm", &body->transform());
        animator = rig->AddComponent<Animator>();
        auto loaded = AnimatorControllerLibrary::Global().Load("rig");
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        animator->SetController(*loaded);
    }
    // Posing is a static switch, so a test that turned it off would otherwise affect the tests
    // after it.
    void TearDown() override { Animator::SetPosingEnabled(true); }

    // Advances in steps of dt, as the frame tick does.
    void Run(float seconds, float dt = 0.01f) {
        // Rounds, because a float quotient that falls just below a whole number would lose a step
        // if truncated.
        const int steps = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < steps; ++i) animator->Advance(dt);
    }
    float ArmYaw() const { return Yaw(arm->transform()); }
    std::string Current(int layer = 0) const { return animator->GetCurrentState(layer).name; }
    float Time0() const { return animator->GetCurrentState(0).normalizedTime; }

    Scene scene;
    GameObject* rig = nullptr;
    GameObject* body = nullptr;
    GameObject* arm = nullptr;
    Animator* animator = nullptr;
};

}  // namespace ph::test
