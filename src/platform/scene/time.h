#pragma once
// Game time. Scaled values stop while the time scale is 0 (the pause panel); unscaled values keep
// running for audio and UI. The scene's frame loop is the only writer.

#include <cstdint>

namespace ph {

namespace detail {
struct TimeState {
    // Running sums in double: a float sum of frame deltas drifts by seconds over a game day.
    double time = 0.0, unscaledTime = 0.0;
    float deltaTime = 0.f, fixedDeltaTime = 0.02f;
    float unscaledDeltaTime = 0.f, timeScale = 1.f;
    uint64_t frameCount = 0;
    bool inFixed = false;
};
}  // namespace detail

class Time {
public:
    static float time() { return static_cast<float>(s.time); }  // scaled seconds since start
    static double preciseTime() { return s.time; }              // the same, unrounded, for long runs
    static float deltaTime() { return s.inFixed ? s.fixedDeltaTime : s.deltaTime; }
    static float frameDeltaTime() { return s.deltaTime; }  // scaled frame delta, even in a fixed tick
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static float unscaledTime() { return static_cast<float>(s.unscaledTime); }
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
