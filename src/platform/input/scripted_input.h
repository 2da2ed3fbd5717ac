#pragma once
// A timed input script for bots and tests: each step happens at a moment on the script's clock
// (scaled game seconds or frame numbers) and is fed to Input exactly as live events would be.
//
//   ScriptedInput script(ScriptedInput::Clock::Frames);
//   script.SetAxes(0, {0.f, 1.f}).PressKey(30, Key::Space).ReleaseKey(31, Key::Space)
//         .TouchDown(40, 1, {900, 300}).TouchMove(41, 1, {950, 300}).TouchUp(42, 1, {950, 300});
//   each frame: Input::BeginFrame(); script.Update(); scene.Frame(dt);
//
// Steps due at the same moment apply in the order they were added. Axes set by a script go to
// AxisSource::Script and hold until the script sets them again.

#include "platform/input/input.h"

#include <cstddef>
#include <vector>

namespace ph {

class ScriptedInput {
public:
    enum class Clock { GameTime, Frames };

    struct Step {
        enum class Kind { Axes, KeyDown, KeyUp, MouseDown, MouseUp, TouchDown, TouchMove, TouchUp, Pointer };
        double at = 0.0;  // seconds of Time::time(), or a frame number
        Kind kind = Kind::Axes;
        Vec2 value{0.f};  // axes or position
        Key key = Key::None;
        MouseButton button = MouseButton::Left;
        int fingerId = 0;
    };

    explicit ScriptedInput(Clock clock = Clock::Frames) : clock_(clock) {}

    ScriptedInput& SetAxes(double at, Vec2 axes);
    ScriptedInput& PressKey(double at, Key key);
    ScriptedInput& ReleaseKey(double at, Key key);
    ScriptedInput& PressMouse(double at, MouseButton button);
    ScriptedInput& ReleaseMouse(double at, MouseButton button);
    ScriptedInput& MovePointer(double at, Vec2 position);
    ScriptedInput& TouchDown(double at, int fingerId, Vec2 position);
    ScriptedInput& TouchMove(double at, int fingerId, Vec2 position);
    ScriptedInput& TouchUp(double at, int fingerId, Vec2 position);
    ScriptedInput& Add(const Step& step);

    // Applies every step due by the clock's current reading: Time::time() or frames counted by calls
    // to Update (the first call is frame 0). Call once per frame, after Input::BeginFrame.
    void Update();
    // Applies every step with at <= now, for a caller that keeps its own clock.
    void ApplyUntil(double now);

    bool finished() const { return next_ >= steps_.size(); }
    // Back to the first step; what was already fed to Input stays there.
    void Rewind();
    Clock clock() const { return clock_; }
    const std::vector<Step>& steps() const { return steps_; }

private:
    static void Apply(const Step& step);

    Clock clock_;
    std::vector<Step> steps_;  // kept sorted by time, stable for equal times
    size_t next_ = 0;
    double frame_ = 0.0;
};

}  // namespace ph
