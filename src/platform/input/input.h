#pragma once
// Player input as the game reads it: touches, the pointer, keys and buttons, and the joystick axes.
//
// Screen positions are in pixels with the origin at the bottom-left corner and y pointing up (the
// camera's screen maths uses the same frame), so a finger moving up the screen has a positive
// deltaPosition.y.
//
// Frame protocol: the app calls BeginFrame() once per frame, then feeds that frame's events (from
// SDL, a ScriptedInput, or a test), then runs the scene. BeginFrame ages what the game saw last frame:
// Began and Moved touches become Stationary, Ended and Canceled ones disappear, key and button
// down/up edges clear. A touch that begins and ends within one frame is still reported as Began that
// frame and as Ended the next; a key pressed and released within one frame likewise is held for one
// frame. All state is process-wide and main-thread only.

#include "platform/scene/math.h"

#include <functional>
#include <string_view>
#include <vector>

namespace ph {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = -1;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.f};       // pixels, bottom-left origin
    Vec2 deltaPosition{0.f};  // movement since the previous frame, pixels
};

// Our own key and button names. Keyboard keys are by position (WASD stays WASD on any layout);
// Pad* are game controller buttons.
enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Up,
    Down,
    Left,
    Right,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadStart,
    PadLeftShoulder,
    PadRightShoulder,
    PadLeftTrigger,
    PadRightTrigger,
    PadLeftStick,
    PadRightStick,
    PadDpadUp,
    PadDpadDown,
    PadDpadLeft,
    PadDpadRight,
    Count
};

enum class MouseButton { Left, Right, Middle, Count };

// Where an axis value comes from. Each source holds its last value; GetAxis adds them all (and the
// arrow/WASD keys) and clamps the sum to -1..1.
enum class AxisSource { VirtualJoystick, Gamepad, Script, Count };

class Input {
public:
    static constexpr int kMouseFinger = 0;  // the desktop mouse acts as this finger

    static void BeginFrame();
    // Everything released and forgotten (new test, focus lost); the over-UI query stays installed.
    static void Reset();

    // Touches, in the order their fingers went down.
    static int touchCount();
    // Out of range gives a Touch with fingerId -1.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // "Horizontal" (right +) and "Vertical" (up/forward +), each -1..1; any other name reads 0.
    static float GetAxis(std::string_view name);

    // Pointer: the mouse on desktop; with touch input, the position of the latest touch event.
    static Vec2 mousePosition();
    static bool GetMouseButton(MouseButton button);
    static bool GetMouseButtonDown(MouseButton button);
    static bool GetMouseButtonUp(MouseButton button);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);  // pressed this frame
    static bool GetKeyUp(Key key);    // released this frame

    // Whether a finger (or the mouse, fingerId -1) is over a UI element; the UI toolkit installs the
    // answer. Without one, nothing is over the UI.
    static bool IsPointerOverUI(int fingerId = -1);
    static void SetPointerOverUIQuery(std::function<bool(int fingerId)> query);

    // The window lost focus or was minimised (on a phone: the app went to the background) since the
    // last BeginFrame.
    static bool focusLost();

    // Feeding, for the platform layer, scripted input and tests.
    static void NotifyFocusLost();
    static void TouchDown(int fingerId, Vec2 position);
    static void TouchMove(int fingerId, Vec2 position);
    static void TouchUp(int fingerId, Vec2 position);
    static void TouchCancel(int fingerId);
    static void SetPointerPosition(Vec2 position);
    static void SetMouseButton(MouseButton button, bool down);
    static void SetKey(Key key, bool down);
    // The on-screen joystick widget, a game controller stick or a script; each component -1..1
    // (larger values are clamped), y up.
    static void SetAxes(AxisSource source, Vec2 value);
    static Vec2 axes(AxisSource source);
};

}  // namespace ph
