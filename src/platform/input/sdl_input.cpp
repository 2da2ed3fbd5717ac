/*
 * Translates SDL events one at a time into calls on the static Input class. HandleEvent sorts by
 * event type, converts positions into pixels with y up, and passes keys, buttons, touches and
 * sticks on. What must outlast a single event lives in Impl: the window sizes, the open
 * controllers, the last raw stick of each controller and the table from SDL fingers to small ids.
 * Positions depend on the window sizes, so touches are ignored until those are known. Losing focus
 * clears the held state on both sides, here and in Input.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/input/input.h"

namespace ph {
namespace {

// The three ranges rely on letters, digits 1 to 9 and F1 to F12 being consecutive in both enums: C
// is 2 past SDL_SCANCODE_A and so becomes Key::A plus 2. SDL puts 0 after 9, so it needs its own
// case. Scancodes name physical positions, so the result does not change with the keyboard layout.
Key KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return Key(int(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return Key(int(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        default: return Key::None;
    }
}

Key KeyFromButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return Key::PadLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return Key::PadRightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadDpadRight;
        default: return Key::None;
    }
}

// Left is also the return value for an unmapped button, such as a side button, so the caller must
// look at known before using the result.
MouseButton MouseButtonFromSdl(Uint8 button, bool* known) {
    *known = true;
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: *known = false; return MouseButton::Left;
    }
}

// The raw range is lopsided, -32768 to 32767. Dividing by 32767 makes full right exactly 1, and
// the clamp stops full left from coming out slightly below -1.
float AxisValue(Sint16 raw) { return std::max(-1.f, float(raw) / 32767.f); }

}  // namespace

struct SdlInput::Impl {
    int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
    // Keyed by instance id, which stays with a controller while it is connected, and not by the
    // device index that SDL uses for opening it.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::map<SDL_JoystickID, Vec2> sticks;  // raw left stick per controller, y up
    std::map<SDL_FingerID, int> fingers;    // SDL finger -> our finger id (1, 2, ...)

    // All four sizes start at 0, and FromWindow divides by two of them, so one missing size counts
    // as none known.
    bool HasMetrics() const { return windowW > 0 && windowH > 0 && pixelW > 0 && pixelH > 0; }

    void QueryWindow(Uint32 windowId) {
        SDL_Window* window = SDL_GetWindowFromID(windowId);
        // An unknown window leaves the sizes as they were.
        if (!window) return;
        SDL_GetWindowSize(window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
    }

    // SDL window units, y down -> our pixels, y up.
    Vec2 FromWindow(int x, int y, Uint32 windowId) {
        // Asks SDL only while sizes are missing; once they are known, the event's window id plays
        // no part.
        if (!HasMetrics()) QueryWindow(windowId);
        if (!HasMetrics()) return Vec2(float(x), float(-y));  // no height to flip against; deltas still right
        // With an 800x600 window and a 1600x1200 drawable both scales are 2, so the point (100,
        // 50) becomes (200, 1100).
        const float sx = float(pixelW) / float(windowW), sy = float(pixelH) / float(windowH);
        return Vec2(float(x) * sx, float(pixelH) - float(y) * sy);
    }

    // SDL touch, normalised 0..1 over the window, y down -> our pixels, y up.
    Vec2 FromNormalised(float x, float y) const {
        return Vec2(x * float(pixelW), (1.f - y) * float(pixelH));
    }

    // Only a finger-down may create an entry. A motion or release of a finger that has none gets
    // -1, which HandleEvent drops.
    int FingerFor(SDL_FingerID id, bool create) {
        if (auto it = fingers.find(id); it != fingers.end()) return it->second;
        if (!create) return -1;
        // Takes the lowest id not in use, starting just above the mouse's: with 1 and 3 taken, the
        // next finger gets 2.
        int ours = Input::kMouseFinger + 1;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == ours; }))
            ++ours;
        fingers[id] = ours;
        return ours;
    }

    // Adds up the sticks of all controllers, so any of them can steer. It must run after each
    // change to sticks, because Input keeps the last axes it was given.
    void PublishStick(float deadZone) {
        Vec2 sum(0.f);
        for (auto& [id, raw] : sticks) {
            const float length = glm::length(raw);
            // The second test matters when the dead zone is 0: a centred stick would otherwise
            // divide by a zero length below.
            if (length <= deadZone || length <= 0.f) continue;
            // Stretches what lies beyond the dead zone back to 0..1, so movement starts from 0 and
            // does not jump. With a dead zone of 0.2, a length of 0.6 gives 0.4 / 0.8 = 0.5.
            const float scaled = std::min(1.f, (length - deadZone) / (1.f - deadZone));
            sum += raw * (scaled / length);
        }
        Input::SetAxes(AxisSource::Gamepad, sum);
    }

    // The window lost focus: nothing can be released later, so release it all now.
    void ReleaseEverything() {
        // Starts after Key::None and sends a release only for keys that Input reports as held.
        for (int k = int(Key::None) + 1; k < int(Key::Count); ++k)
            if (Input::GetKey(Key(k))) Input::SetKey(Key(k), false);
        for (int b = 0; b < int(MouseButton::Count); ++b) Input::SetMouseButton(MouseButton(b), false);
        // Loops over a copy, so a change to Input's touch list during TouchCancel cannot upset the
        // iteration.
        for (const Touch& t : std::vector<Touch>(Input::touches())) Input::TouchCancel(t.fingerId);
        // A finger still on the screen has no entry from here on, so its later motions are dropped
        // until it comes down again.
        fingers.clear();
        // The stored values must be zeroed too, or the next event from another controller would
        // publish the old push again.
        for (auto& [id, raw] : sticks) raw = Vec2(0.f);
        Input::SetAxes(AxisSource::Gamepad, Vec2(0.f));
    }
};

SdlInput::SdlInput() : impl_(std::make_unique<Impl>()) {}

SdlInput::~SdlInput() {
    for (auto& [id, controller] : impl_->controllers) SDL_GameControllerClose(controller);
}

void SdlInput::SetWindowMetrics(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    impl_->windowW = windowWidth;
    impl_->windowH = windowHeight;
    impl_->pixelW = pixelWidth;
    impl_->pixelH = pixelHeight;
}

// The result tells whether the event was of an input kind, not whether it had an effect: ignored
// repeats and duplicates return true as well. Window events return false even when they are acted
// on here, so the caller can still handle them.
bool SdlInput::HandleEvent(const void* sdlEvent) {
    if (!sdlEvent) return false;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    Impl& im = *impl_;
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // already seen as a touch
            const Vec2 p = im.FromWindow(e.motion.x, e.motion.y, e.motion.windowID);
            Input::SetPointerPosition(p);
            // The mouse acts as a finger only while its left button is held, matching the
            // TouchDown and TouchUp sent below.
            if (e.motion.state & SDL_BUTTON_LMASK) Input::TouchMove(Input::kMouseFinger, p);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p = im.FromWindow(e.button.x, e.button.y, e.button.windowID);
            // The position goes first, so the button change is seen with the pointer already at
            // the place of the click.
            Input::SetPointerPosition(p);
            bool known = false;
            const MouseButton button = MouseButtonFromSdl(e.button.button, &known);
            if (!known) return true;
            Input::SetMouseButton(button, down);
            if (button == MouseButton::Left) {
                if (down)
                    Input::TouchDown(Input::kMouseFinger, p);
                else
                    Input::TouchUp(Input::kMouseFinger, p);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // synthesised from the mouse
            // Without sizes, FromNormalised would put every touch at (0, 0).
            if (!im.HasMetrics()) return true;
            const Vec2 p = im.FromNormalised(e.tfinger.x, e.tfinger.y);
            const int finger = im.FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) return true;
            if (e.type == SDL_FINGERDOWN) {
                Input::TouchDown(finger, p);
            } else if (e.type == SDL_FINGERMOTION) {
                Input::TouchMove(finger, p);
            } else {
                Input::TouchUp(finger, p);
                // Erased only after the release was sent; this frees the id for the next finger.
                im.fingers.erase(e.tfinger.fingerId);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys make SDL send repeated key-downs; only the first one is a change.
            if (e.key.repeat) return true;
            Input::SetKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, while in the removal and axis events it is the
            // instance id, hence the lookup of the id after opening.
            if (SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (im.controllers.count(id))
                    SDL_GameControllerClose(controller);  // already open: SDL reports devices twice
                else
                    im.controllers[id] = controller;
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = im.controllers.find(e.cdevice.which); it != im.controllers.end()) {
                SDL_GameControllerClose(it->second);
                im.controllers.erase(it);
            }
            // Dropping the stick before publishing stops a controller unplugged in mid-push from
            // steering on.
            im.sticks.erase(e.cdevice.which);
            im.PublishStick(stickDeadZone);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = AxisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: im.sticks[e.caxis.which].x = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: im.sticks[e.caxis.which].y = -v; break;  // SDL's y is down
                // Triggers become keys that are down beyond half travel. They return at once,
                // since the stick has not changed.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Input::SetKey(Key::PadLeftTrigger, v > 0.5f); return true;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Input::SetKey(Key::PadRightTrigger, v > 0.5f); return true;
                default: return true;
            }
            im.PublishStick(stickDeadZone);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Input::SetKey(KeyFromButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                im.windowW = e.window.data1;
                im.windowH = e.window.data2;
                // Assumes one pixel per window unit as a fallback; the query below overwrites all
                // four sizes when it finds the window.
                im.pixelW = im.windowW, im.pixelH = im.windowH;
                im.QueryWindow(e.window.windowID);  // drawable size, if the window is known
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                       e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // A hidden page (the browser) is one more way to lose the player: it pauses the game too.
                im.ReleaseEverything();
                Input::NotifyFocusLost();
            }
            return false;
        default: return false;
    }
}

}  // namespace ph
