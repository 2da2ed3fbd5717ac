// The small UI behaviours through the real event system: press-and-hold, and fitting a camera's
// viewport to a UI rectangle.
#include "../platform/ui/ui_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "ui/auto_size_ui_camera.h"
#include "ui/on_button_pressed.h"
#include "ui/ui_rect_to_viewport.h"

namespace ph::test {
namespace {

class UiBehaviours : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* button = ImageRect("EatButton", {.size = {200, 100}});  // 860..1060 x 490..590
        button->AddComponent<Button>();
        held = button->AddComponent<OnButtonPressed>();
    }
    OnButtonPressed* held = nullptr;
};

const Vec2 kOn(960, 540), kOff(1300, 540);

TEST_F(UiBehaviours, AButtonIsHeldFromThePressUntilTheFingerLiftsOrSlidesOff) {
    EXPECT_FALSE(held->isDown);
    Down(kOn);
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        ASSERT_TRUE(held->isDown) << "held at frame " << frame;
    }
    Up(kOn);
    EXPECT_FALSE(held->isDown);

    Down(kOn);
    Move(kOff);
    EXPECT_FALSE(held->isDown) << "sliding off ends the hold without lifting";
    Move(kOn);
    EXPECT_FALSE(held->isDown) << "coming back is not a new press";
    Up(kOn);

    Down(kOn);
    held->gameObject().SetActive(false);
    EXPECT_FALSE(held->isDown) << "a hidden button cannot stay held";
}

TEST_F(UiBehaviours, AUiRectangleBecomesAViewportClampedToTheView) {
    GameObject* cameraObject = scene.NewObject("UICamera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    GameObject* panel = Rect("Panel", {.size = {960, 540}});  // the middle quarter: 480..1440 x 270..810
    GameObject* huge = Rect("Huge", {.size = {4000, 3000}});
    auto* fit = cameraObject->AddComponent<AutoSizeUICamera>();
    fit->uiCamera = camera->RefTo(camera);
    auto* panelRect = panel->GetComponent<RectTransform>();
    fit->uiRoot = panelRect->RefTo(panelRect);
    Step();
    EXPECT_EQ(camera->rect, Vec4(0.25f, 0.25f, 0.5f, 0.5f)) << "fitted at start";

    EXPECT_EQ(UIRectToViewport::Convert(*huge->GetComponent<RectTransform>(), *camera),
              Vec4(0.f, 0.f, 1.f, 1.f));
    // Seen from a camera drawing on the right half of the screen, the panel's left edge lies left of
    // the view: x clamps to 0 while the width is the panel's span in that camera's units.
    Camera* right = scene.NewObject("Right")->AddComponent<Camera>();
    right->rect = Vec4(0.5f, 0.f, 0.5f, 1.f);
    EXPECT_EQ(UIRectToViewport::Convert(*panelRect, *right), Vec4(0.f, 0.25f, 1.f, 0.5f));
}

}  // namespace
}  // namespace ph::test
