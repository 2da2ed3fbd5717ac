// Pointer events from touches: buttons, press-and-hold, sliders, the joystick, over-UI queries.

#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/virtual_joystick.h"
#include "ui_fixture.h"

namespace ph::test {
namespace {

// What a press-and-hold component needs: three handlers.
class HoldState : public Component,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IPointerExitHandler {
public:
    // True between a press and whichever comes first, the release or the finger leaving. Clearing
    // it in both handlers keeps a hold from sticking when the finger slides off before lifting.
    bool isDown = false;
    void OnPointerDown(const PointerEvent&) override { isDown = true; }
    void OnPointerUp(const PointerEvent&) override { isDown = false; }
    void OnPointerExit(const PointerEvent&) override { isDown = false; }
};

// Provides a button with a label on top and a hold component beside it on the same object, and
// counts clicks and exits through listeners. The base class supplies the scene, the canvas and the
// touch helpers the tests call.
class UiEvents : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        buttonObject = ImageRect("Button", {.size = {200, 100}});  // 860..1060 x 490..590
        button = buttonObject->AddComponent<Button>();
        hold = buttonObject->AddComponent<HoldState>();
        // A label inside: hits on it bubble up to the button.
        label = ImageRect("Label", {.size = {50, 50}}, buttonObject);
        button->onClick.AddListener([this] { ++clicks; });
        button->onPointerExit.AddListener([this] { ++exits; });
    }
    GameObject* buttonObject = nullptr;
    GameObject* label = nullptr;
    Button* button = nullptr;
    HoldState* hold = nullptr;
    int clicks = 0, exits = 0;
};

// kOn lies on the label, which covers 935..985 x 515..565. kOnEdge is inside the button but off
// the label, and kOff is to the right of the button's edge at 1060.
const Vec2 kOn(960, 540), kOnEdge(1050, 500), kOff(1300, 540);

TEST_F(UiEvents, PressAndReleaseOnTheButtonClicks) {
    Down(kOn);
    EXPECT_TRUE(hold->isDown);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(clicks, 0) << "the click comes with the release";
    // The object directly under the finger changes from the label to the button, but the button
    // contains both, so no exit may fire.
    Move(kOnEdge);
    EXPECT_TRUE(hold->isDown) << "sliding from the label onto the button's own face is still on it";
    Up(kOnEdge);
    EXPECT_FALSE(hold->isDown);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(exits, 1) << "a lifted finger leaves the button";

    button->interactable = false;
    Down(kOn), Up(kOn);
    EXPECT_EQ(clicks, 1) << "a button that is not interactable does not click";
    EXPECT_EQ(exits, 2) << "but its pointer events still fire";
}

TEST_F(UiEvents, SlidingOffEndsTheHoldAndCancelsTheClick) {
    Down(kOn);
    Move(kOff);
    EXPECT_FALSE(hold->isDown) << "the hold ends as the finger leaves, before it lifts";
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(button->isPressed());
    Up(kOff);
    EXPECT_EQ(clicks, 0);

    // Down elsewhere, slide on, lift: not a click either.
    Down(kOff), Move(kOn), Up(kOn);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(hold->isDown);

    // Two fingers: each has its own press.
    Down(kOn, 1);
    Down(kOff, 2);
    // Finger 2 lifts away from the button. That must not end the hold or use up the click that
    // belongs to finger 1.
    Up(kOff, 2);
    EXPECT_TRUE(hold->isDown);
    Up(kOn, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, AuthoredClickCallsReachTheTargetsMessages) {
    // Collects the calls in one string, so their order is checked along with their arguments.
    struct Receiver : Component {
        std::string got;
        bool OnMessage(const std::string& name, const std::string& arg) override {
            got += name + "(" + arg + ")";
            return true;
        }
    };
    GameObject* target = scene.NewObject("Manager");
    auto* receiver = target->AddComponent<Receiver>();
    button->onClickCalls = {{target->ref(), "Confirm", ""}, {target->ref(), "Load", "MainMenu"}};
    button->onClick.AddListener([&] { receiver->got += "+listener"; });
    Down(kOn), Up(kOn);
    // Authored calls run in list order, before the listeners added from code.
    EXPECT_EQ(receiver->got, "Confirm()Load(MainMenu)+listener");
}

TEST_F(UiEvents, FingersOverTheUiAreReported) {
    // Touches are fed to Input directly, so the test decides when the event system processes them.
    Input::TouchDown(1, kOn);
    Input::TouchDown(2, kOff);
    events->Process();
    EXPECT_TRUE(Input::IsPointerOverUI(1));
    EXPECT_FALSE(Input::IsPointerOverUI(2));
    Step();
    // Finger 1 is now at kOff, where finger 2 was reported as off the UI. The press it still holds
    // makes the difference.
    Move(kOff, 1);
    EXPECT_TRUE(Input::IsPointerOverUI(1)) << "a finger holding a control it pressed stays on the UI";
    Up(kOff, 1);
    Step();
    Input::TouchDown(3, kOn);
    EXPECT_TRUE(Input::IsPointerOverUI(3)) << "a touch not processed yet is hit-tested on demand";
    buttonObject->SetActive(false);
    events->Process();
    EXPECT_FALSE(Input::IsPointerOverUI(3)) << "hidden controls are not under any finger";
}

TEST_F(UiEvents, SliderFollowsThePressAndDrag) {
    GameObject* track =
        ImageRect("Slider", {.pos = {0, -300}, .size = {400, 40}});  // x 760..1160, y 220..260
    auto* slider = track->AddComponent<Slider>();
    GameObject* fill = ImageRect("Fill", {}, track);
    auto* fillRect = fill->GetComponent<RectTransform>();
    // The fill starts out stretched over the track; the slider then shows its value by moving the
    // right anchor.
    fillRect->SetStretch();
    slider->fillRect = fillRect->RefTo(fillRect);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    // The track starts at x 760 and is 400 wide, so 860 gives (860 - 760) / 400 = 0.25.
    Down({860, 240});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(fillRect->anchorMax.x, 0.25f);
    Move({1060, 300});  // off the track vertically: the drag keeps steering it
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // Far beyond the right end the value stops at the maximum.
    Move({2000, 240});
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    Up({2000, 240});
    // Three changes give three reports. The release adds none, because the value stays at 1.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.f}));

    slider->minValue = 0, slider->maxValue = 10, slider->wholeNumbers = true;
    // The press lands at a third of the track, 3.3 on the new range, and whole numbers round it to
    // 3.
    Down({760 + 400 * 0.33f, 240}), Up({760 + 400 * 0.33f, 240});
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
    slider->interactable = false;
    // This is the right end, which would give 10 if the press were accepted.
    Down({1160, 240}), Up({1160, 240});
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
    // Being not interactable blocks touches but not code, so the value does change here.
    slider->SetValue(42.f);
    EXPECT_FLOAT_EQ(slider->value(), 10.f) << "code sets are clamped too";
}

TEST_F(UiEvents, JoystickPublishesAxesAndRecentres) {
    GameObject* stick = ImageRect("Joystick", {.anchorMin = {0, 0},
                                               .anchorMax = {0, 0},
                                               .pos = {200, 200},
                                               .size = {200, 200}});  // centre (200, 200)
    GameObject* knob = ImageRect("Handle", {.size = {60, 60}}, stick);
    auto* joystick = stick->AddComponent<VirtualJoystick>();
    auto* knobRect = knob->GetComponent<RectTransform>();
    joystick->handle = knobRect->RefTo(knobRect);

    struct Case {
        int w, h;
        // Measured on the screen, whereas the joystick's radius is in canvas units; the loop
        // scales the centre but not the drag.
        Vec2 drag;  // pixels from the centre
        Vec2 axes;
    };
    // At half the reference size a canvas unit is half a pixel: 50 px is the full radius.
    const Case cases[] = {{1920, 1080, {50, 0}, {0.5f, 0}},
                          {1920, 1080, {0, -100}, {0, -1}},
                          {1920, 1080, {300, 300}, {0.70710678f, 0.70710678f}},
                          {960, 540, {50, 0}, {1, 0}}};
    for (const Case& c : cases) {
        // The size is set before the scale factor is read, since the factor depends on it.
        Screen::SetSize(c.w, c.h);
        const float s = canvas->scaleFactor();
        const Vec2 centre = Vec2(200) * s;
        Down(centre);
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
        // At full size 50 px of a 100 unit radius give 0.5. The diagonal drag is longer than the
        // radius, so it is cut to length 1, about 0.707 on each axis.
        Move(centre + c.drag);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.axes.x, 1e-5f) << c.w << " drag " << c.drag.x;
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.axes.y, 1e-5f) << c.w << " drag " << c.drag.y;
        // The knob moves in canvas units, so its distance is the axes' length times 100 at either
        // screen size.
        EXPECT_NEAR(glm::length(knobRect->anchoredPosition), glm::length(c.axes) * 100.f, 1e-3f);
        EXPECT_TRUE(Input::IsPointerOverUI(1));
        // Lifting must reset both axes and the knob, or the last direction would stay in force
        // with no finger down.
        Up(centre + c.drag);
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
        EXPECT_EQ(knobRect->anchoredPosition, Vec2(0.f));
    }

    // The screen is still 960 x 540 from the last case, so the centre is at (100, 100) and 40 px
    // give a clear push to the right.
    Down(Vec2(200) * canvas->scaleFactor() + Vec2(40, 0));
    EXPECT_GT(Input::GetAxis("Horizontal"), 0.f);
    // The finger is still down and no release arrives, so deactivation itself has to clear the
    // axis.
    stick->SetActive(false);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f) << "hiding the joystick lets go of it";
}

}  // namespace
}  // namespace ph::test
