/*
 * Sends hand-made SDL events through an SdlInput and checks what reaches the shared Input state.
 * Mouse and touch events arrive there as fingers and a pointer, keys and controller events as keys
 * and axes. The fixture sets window metrics with two pixels per window unit, and the expected
 * positions build on that. Frames are advanced by the tests themselves with Input::BeginFrame.
 */
#include "platform/input/sdl_input.h"

#include "platform/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace ph {
namespace {

// Events are built by hand: translation needs no video or controller subsystem.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // A high-DPI window: 800x600 window units, 1600x1200 pixels.
        sdl.SetWindowMetrics(800, 600, 1600, 1200);
        Input::BeginFrame();
    }
    void TearDown() override { Input::Reset(); }

    void Send(const SDL_Event& e) { sdl.HandleEvent(&e); }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union whose motion and button members are laid out differently, so the
        // type decides which one may be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
        }
        Send(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y growing downward,
    // not in window units like the mouse.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        Send(e);
    }
    void Stick(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = axis;
        e.caxis.value = value;
        Send(e);
    }

    SdlInput sdl;
};

TEST_F(SdlInputTest, MouseIsFingerZeroInBottomLeftPixels) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFinger);
    // Doubled and flipped: x = 100 * 2 and y = (600 - 50) * 2.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(200, 1100));
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));

    Input::BeginFrame();
    Mouse(SDL_MOUSEMOTION, 110, 40);  // right and up the screen
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Ten units up the screen lowers SDL's y by 10 but raises the pixel y by 20.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 20));
    EXPECT_EQ(Input::mousePosition(), Vec2(220, 1120));
    // Mouse events SDL makes up from touches are not a second finger.
    Mouse(SDL_MOUSEBUTTONDOWN, 700, 500, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(Input::touchCount(), 1);

    Input::BeginFrame();
    Mouse(SDL_MOUSEBUTTONUP, 110, 40);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
}

TEST_F(SdlInputTest, TouchScreenFingersGetSmallIdsAfterTheMouse) {
    Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.f, 1.f);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // x = 0.5 * 1600 and y = (1 - 0.25) * 1200. The large SDL ids 9001 and 42 become 1 and 2 in
    // order of arrival, as 0 belongs to the mouse.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(800, 900));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(0, 0));

    Input::BeginFrame();
    Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f);
    // Drops the ended touch, so SDL finger 42 moves to index 0 and the new finger lands at index
    // 1.
    Input::BeginFrame();
    Finger(SDL_FINGERDOWN, 77, 1.f, 0.f);  // reuses the freed id
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(1600, 1200));
}

TEST_F(SdlInputTest, KeysAndStickDriveTheAxes) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    Send(key);
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.f);
    key.type = SDL_KEYUP;
    Send(key);
    // W went down and up within one frame, so it counts as held until the next one; without this
    // call the axis would still read 1.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);

    // SDL's stick y grows downward, so the sign is flipped to make up positive.
    Stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed fully up
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.f);
    // 3000 / 32767 is about 0.09, below the dead zone of 0.2.
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 3000);  // resting drift inside the dead zone
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 16384);  // half way: rescaled past the dead zone
    // The range from 0.2 to 1 is stretched to 0..1, so the axis grows from 0 at the edge of the
    // dead zone instead of jumping to 0.2. Half way gives 0.375.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), (0.5f - 0.2f) / 0.8f, 1e-3f);

    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(button);
    EXPECT_TRUE(Input::GetKeyDown(Key::PadA));

    // Losing focus releases everything, since the releases would never arrive.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // With PadA and the half-pushed stick still held, this adds a touch one frame old, so a single
    // focus event has to clear all three.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Input::BeginFrame();
    Send(focus);
    EXPECT_FALSE(Input::GetKey(Key::PadA));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
}  // namespace ph
