// The slider orbit: a drag moves the target yaw and pitch by the sensitivity per frame in the drag's
// direction, the pitch never leaves its range, a resting finger re-anchors, and the pivots ease.
#include "camera/camera_slider.h"

#include "platform/scene/debug_log.h"
#include "platform/ui/button.h"
#include "ui_fixture.h"

namespace ph {
namespace {

class CameraSliderTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ImageRect("Jump", {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pos = {-200, 200}, .size = {200, 200}})
            ->AddComponent<Button>();
        yaw = scene.NewObject("YawPivot");
        GameObject* pitchPivot = scene.NewObject("PitchPivot", &yaw->transform());
        slider = pitchPivot->AddComponent<CameraSlider>();
        slider->target = Ref<Transform>(&yaw->transform(), yaw->lifeToken());
        Step();  // start: the target angles are the pivot's own
    }
    float Sensitivity() const { return slider->mouseSettings.pointerSensitivity; }

    GameObject* yaw = nullptr;
    CameraSlider* slider = nullptr;
};

TEST_F(CameraSliderTest, DragsTurnBySensitivityPerFrameAndThePitchStaysInRange) {
    const Vec2 free(900, 600);
    Down(free);
    for (int i = 1; i <= 3; ++i) Move(free + Vec2(10.f * i, 1.f));
    EXPECT_FLOAT_EQ(slider->targetAngles.y, 3.f * Sensitivity()) << "right: yaw grows, one step a frame";
    bool logged = false;
    for (const std::string& line : Debug::RecentLines()) logged |= line.rfind("zzzX轴方向旋转", 0) == 0;
    EXPECT_TRUE(logged);

    // Up the screen, far: the pitch falls by a step a frame and stops at the range's end.
    for (int i = 1; i <= 10; ++i) Move(free + Vec2(0.f, 40.f * i));
    EXPECT_FLOAT_EQ(slider->targetAngles.x, slider->angleRange.min);
    for (int i = 1; i <= 20; ++i) Move(free + Vec2(0.f, 400.f - 40.f * i));
    EXPECT_LE(slider->targetAngles.x, slider->angleRange.max);
    EXPECT_GE(slider->targetAngles.x, slider->angleRange.min);
    Up(free);

    // The pivots ease towards the targets while a finger is down (yaw about the yaw pivot's y, pitch
    // about the own x), and hold still once none is.
    Down(free);
    for (int i = 0; i < 120; ++i) Step();
    Up(free);
    EXPECT_NEAR(yaw->transform().eulerAngles().y, 3.f * Sensitivity(), 0.5f);
    float pitch = slider->transform().eulerAngles().x;
    if (pitch > 180.f) pitch -= 360.f;
    EXPECT_NEAR(pitch, slider->targetAngles.x, 0.5f);
}

TEST_F(CameraSliderTest, ARestingFingerReAnchorsAndAFingerOnAButtonIsIgnored) {
    const Vec2 free(900, 600);
    Down(free);
    Move(free + Vec2(50, 0));
    Move(free + Vec2(60, 0));
    const float afterRight = slider->targetAngles.y;
    Step();  // resting: stationary, the anchor moves here
    Move(free + Vec2(55, 0));
    EXPECT_FLOAT_EQ(slider->targetAngles.y, afterRight - Sensitivity()) << "turns the way it now moves";
    Up(free + Vec2(55, 0));

    const Vec2 button = Vec2(1920 - 200, 200) * canvas->scaleFactor();
    const float before = slider->targetAngles.y;
    Down(button);
    for (int i = 1; i <= 5; ++i) Move(button - Vec2(80.f * i, 0));
    EXPECT_FLOAT_EQ(slider->targetAngles.y, before);
    Up(button);
}

}  // namespace
}  // namespace ph
