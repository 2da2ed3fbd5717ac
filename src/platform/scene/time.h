#pragma once
// Game time. Scaled values stop while the time scale is 0 (the pause panel); unscaled values keep
// running for audio and UI. The scene's frame loop is the only writer.

#include <cstdint>

namespace ph {

namespace detail {
struct TimeState {
    float time = 0.f, deltaTime = 0.f, fixedDeltaTime = 0.02f;
    float unscaledTime = 0.f, unscaledDeltaTime = 0.f, timeScale = 1.f;
    // The same sum in double: the float one falls behind by seconds over a game day (45 s after ten).
    double preciseTime = 0.0;
    uint64_t frameCount = 0;
    bool inFixed = false;
};
}  // namespace detail

class Time {
public:
    // Scaled seconds since start, summed in float as the game's timers have always seen it (their
    // frame-by-frame cadence depends on its rounding); only differences of it are meaningful.
    static float time() { return s.time; }
    // Scaled seconds since start summed in double: exact to the frame over any run (the clock,
    // reports of long runs).
    static double preciseTime() { return s.preciseTime; }
    static float deltaTime() { return s.inFixed ? s.fixedDeltaTime : s.deltaTime; }
    static float frameDeltaTime() { return s.deltaTime; }  // scaled frame delta, even in a fixed tick
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static float unscaledTime() { return s.unscaledTime; }
    static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
    static float timeScale() { return s.timeScale; }
    static uint64_t frameCount() { return s.frameCount; }
    static bool inFixedStep() { return s.inFixed; }

    static void SetTimeScale(float scale) { s.timeScale = scale < 0.f ? 0.f : scale; }
    static void SetFixedDeltaTime(float step) { s.fixedDeltaTime = step > 0.f ? step : s.fixedDeltaTime; }

    // Frame loop interface.
    static void Reset();
    static void BeginFrame(float unscaledDelta);
    static void SetInFixedStep(bool inFixed) { s.inFixed = inFixed; }

private:
    using State = detail::TimeState;
    static inline State s{};
};

}  // namespace ph
