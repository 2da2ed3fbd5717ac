// Drags turn the free-look rig only on the free part of the screen: a finger that goes down on the
// joystick or a button never orbits, even once it slides off onto the free part.
#include "camera/mobile_vision_input.h"

#include "platform/ui/button.h"
#include "platform/ui/virtual_joystick.h"
#include "ui_fixture.h"

namespace ph {
namespace {

class MobileVisionInputTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The joystick bottom left, a button bottom right, both 200 canvas units across.
        GameObject* stick = ImageRect(
            "Joystick", {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pos = {200, 200}, .size = {200, 200}});
        GameObject* knob = ImageRect("Handle", {.size = {60, 60}}, stick);
        auto* joystick = stick->AddComponent<VirtualJoystick>();
        joystick->handle = knob->GetComponent<RectTransform>()->RefTo(knob->GetComponent<RectTransform>());
        ImageRect("Jump", {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pos = {-200, 200}, .size = {200, 200}})
            ->AddComponent<Button>();
        GameObject* player = scene.NewObject("Player");
        GameObject* cam = scene.NewObject("MainCamera");
        rig = cam->AddComponent<FreeLookRig>();
        rig->follow = Ref<Transform>(&player->transform(), player->lifeToken());
        look = cam->AddComponent<MobileVisionInput>();
        look->freeLookRig = rig->RefTo(rig);
        rig->yAxisValue = 0.5f;
    }
    Vec2 Px(Vec2 canvasUnits) const { return canvasUnits * canvas->scaleFactor(); }

    FreeLookRig* rig = nullptr;
    MobileVisionInput* look = nullptr;
};

TEST_F(MobileVisionInputTest, OnlyAFingerThatStartsOnTheFreeScreenOrbits) {
    const Vec2 joystick = Px({200, 200}), button = Px({1920 - 200, 200}), free = Px({960, 700});
    const Vec2 right = Px({40, 0});
    struct Case {
        const char* what;
        Vec2 start;
        float orbitPerFrame;  // X axis steps while it drags right
    } cases[] = {
        {"on the joystick", joystick, 0.f},
        {"on a button", button, 0.f},
        {"on the free screen", free, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig->xAxisValue = 0.f;
        Down(c.start);
        // Six frames to the right: off the control and over the free screen.
        Vec2 at = c.start;
        for (int i = 0; i < 6; ++i) Move(at += right);
        EXPECT_NEAR(rig->xAxisValue, 6.f * look->xSpeed * c.orbitPerFrame, 1e-4f);
        Up(at);
    }
}

TEST_F(MobileVisionInputTest, EachDraggedFrameStepsOneAxisWhateverTheDragsLength) {
    const Vec2 free = Px({960, 700});
    struct Case {
        Vec2 move;  // pixels per frame
        float dx, dy;
    } cases[] = {
        {{3, 1}, 1, 0},      // slow, mostly right: one X step
        {{-80, 10}, -1, 0},  // fast left
        {{2, -30}, 0, 1},    // down the screen raises the rig
        {{0, 5}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x << ", " << c.move.y);
        rig->xAxisValue = 0.f;
        rig->yAxisValue = 0.5f;
        look->ySpeed = 0.05f;
        Down(free);
        Move(free + c.move);
        Move(free + c.move * 2.f);
        EXPECT_NEAR(rig->xAxisValue, 2.f * c.dx * look->xSpeed, 1e-4f);
        EXPECT_NEAR(rig->yAxisValue, 0.5f + 2.f * c.dy * look->ySpeed, 1e-4f);
        Up(free + c.move * 2.f);
    }
}

TEST_F(MobileVisionInputTest, WithTwoFingersTheSecondOrbitsWhileTheFirstSteers) {
    const Vec2 joystick = Px({200, 200}), free = Px({960, 700});
    Down(joystick, 1);
    Move(joystick + Px({30, 40}), 1);
    EXPECT_GT(Input::GetAxis("Vertical"), 0.f) << "steering";
    Down(free, 2);
    Move(free + Px({40, 0}), 2);
    Move(free + Px({80, 0}), 2);
    EXPECT_NEAR(rig->xAxisValue, 2.f * look->xSpeed, 1e-4f);
    // The steering finger moving does not orbit.
    Move(joystick + Px({60, 40}), 1);
    EXPECT_NEAR(rig->xAxisValue, 2.f * look->xSpeed, 1e-4f);
}

}  // namespace
}  // namespace ph
