/*
 * Holds a list of timed input steps and replays them into the static Input calls as a clock passes
 * their times. The builder methods wrap their arguments in a Step and hand it to Add, which
 * returns the script so that calls can be chained. Update picks the clock reading, and ApplyUntil
 * moves next_ over the steps that are due, so everything before next_ has been played and
 * everything from it on is pending.
 */
#include "platform/input/scripted_input.h"

#include "platform/scene/time.h"

#include <algorithm>

namespace ph {

// The search begins at next_, so an insertion never pushes a played step back into the pending
// part, where it would play twice. With steps at 0 and 30 both played, a step added at 10 lands at
// index 2.
ScriptedInput& ScriptedInput::Add(const Step& step) {
    // After every step with at <= step.at, so equal times keep the order they were added in; a step
    // for a moment already played goes first in line for the next update.
    auto pos = std::upper_bound(steps_.begin() + std::ptrdiff_t(next_), steps_.end(), step.at,
                                [](double at, const Step& s) { return at < s.at; });
    steps_.insert(pos, step);
    return *this;
}

ScriptedInput& ScriptedInput::SetAxes(double at, Vec2 axes) {
    return Add({.at = at, .kind = Step::Kind::Axes, .value = axes});
}
ScriptedInput& ScriptedInput::PressKey(double at, Key key) {
    return Add({.at = at, .kind = Step::Kind::KeyDown, .key = key});
}
ScriptedInput& ScriptedInput::ReleaseKey(double at, Key key) {
    return Add({.at = at, .kind = Step::Kind::KeyUp, .key = key});
}
ScriptedInput& ScriptedInput::PressMouse(double at, MouseButton button) {
    return Add({.at = at, .kind = Step::Kind::MouseDown, .button = button});
}
ScriptedInput& ScriptedInput::ReleaseMouse(double at, MouseButton button) {
    return Add({.at = at, .kind = Step::Kind::MouseUp, .button = button});
}
ScriptedInput& ScriptedInput::MovePointer(double at, Vec2 position) {
    return Add({.at = at, .kind = Step::Kind::Pointer, .value = position});
}
ScriptedInput& ScriptedInput::TouchDown(double at, int fingerId, Vec2 position) {
    return Add({.at = at, .kind = Step::Kind::TouchDown, .value = position, .fingerId = fingerId});
}
ScriptedInput& ScriptedInput::TouchMove(double at, int fingerId, Vec2 position) {
    return Add({.at = at, .kind = Step::Kind::TouchMove, .value = position, .fingerId = fingerId});
}
ScriptedInput& ScriptedInput::TouchUp(double at, int fingerId, Vec2 position) {
    return Add({.at = at, .kind = Step::Kind::TouchUp, .value = position, .fingerId = fingerId});
}

void ScriptedInput::Update() {
    if (clock_ == Clock::GameTime) {
        ApplyUntil(Time::time());
        return;
    }
    // The count is read before it goes up, so the first call plays steps at 0 and a step at 30
    // plays in the 31st call.
    ApplyUntil(frame_);
    frame_ += 1.0;
}

// Catches up in one call when now has jumped past several steps. It leaves frame_ alone, so mixing
// it with Update does not shift the frame count.
void ScriptedInput::ApplyUntil(double now) {
    while (next_ < steps_.size() && steps_[next_].at <= now) Apply(steps_[next_++]);
}

// Time::time() is not turned back, so on the GameTime clock all steps whose times have passed are
// due at the next Update.
void ScriptedInput::Rewind() {
    next_ = 0;
    frame_ = 0.0;
}

void ScriptedInput::Apply(const Step& step) {
    using K = Step::Kind;
    switch (step.kind) {
        case K::Axes:
            Input::SetAxes(AxisSource::Script, step.value);
            break;
        case K::KeyDown:
            Input::SetKey(step.key, true);
            break;
        case K::KeyUp:
            Input::SetKey(step.key, false);
            break;
        case K::MouseDown:
            Input::SetMouseButton(step.button, true);
            break;
        case K::MouseUp:
            Input::SetMouseButton(step.button, false);
            break;
        case K::Pointer:
            Input::SetPointerPosition(step.value);
            break;
        case K::TouchDown:
            Input::TouchDown(step.fingerId, step.value);
            break;
        case K::TouchMove:
            Input::TouchMove(step.fingerId, step.value);
            break;
        case K::TouchUp:
            Input::TouchUp(step.fingerId, step.value);
            break;
    }
}

}  // namespace ph
