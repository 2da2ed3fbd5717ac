/*
 * Steps a scene by a constant delta without drawing, timing each step, and turns the totals into
 * text. Game time is therefore independent of how fast the machine runs.
 */
#include "app/headless_run.h"

#include "app/run_log.h"
#include "platform/input/input.h"
#include "platform/scene/time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace ph {

RunReport RunHeadless(Scene& scene, float gameSeconds, const HeadlessHooks& hooks) {
    using Clock = std::chrono::steady_clock;
    RunReport report;
    const uint64_t startSteps = scene.fixedStepCount();
    // A part frame counts as a whole one: 0.51 s is 30.6 frames, so 31 run. The small subtraction
    // stops float error just above a whole number from adding a frame.
    const auto frames = static_cast<uint64_t>(std::ceil(gameSeconds / kHeadlessFrameDelta - 1e-4f));
    double total = 0.0;
    uint64_t f = 0;
    // The done hook is asked before each frame, so a run may end with none; the mean then stays 0.
    for (; f < frames && !(hooks.done && hooks.done()); ++f) {
        Input::BeginFrame();
        if (hooks.beforeFrame) hooks.beforeFrame();
        // Timing starts after the hook, keeping a bot's own work out of the frame cost.
        const auto t0 = Clock::now();
        scene.Frame(kHeadlessFrameDelta);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        report.worstFrameMs = std::max(report.worstFrameMs, ms);
    }
    report.frames = f;
    report.fixedSteps = scene.fixedStepCount() - startSteps;
    report.objectsAlive = scene.objectCount();
    report.meanFrameMs = f ? total / static_cast<double>(f) : 0.0;
    return report;
}

std::string FormatReport(const std::string& sceneName, float gameSeconds, const RunReport& r) {
    std::string events;
    for (const std::string& line : RunLog::Lines()) events += "  " + line + "\n";
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "headless run of %s: %.1f game seconds\n"
                  "  frames %llu, fixed steps %llu, objects alive %zu\n"
                  "  frame cost: mean %.3f ms, worst %.3f ms\n",
                  sceneName.c_str(), gameSeconds, static_cast<unsigned long long>(r.frames),
                  static_cast<unsigned long long>(r.fixedSteps), r.objectsAlive, r.meanFrameMs,
                  r.worstFrameMs);
    return events + buf;
}

}  // namespace ph
