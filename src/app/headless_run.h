#pragma once
// Runs a scene without a window at a fixed frame delta and reports what happened.

#include "platform/scene/scene.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ph {

struct RunReport {
    uint64_t frames = 0;
    uint64_t fixedSteps = 0;
    size_t objectsAlive = 0;
    double meanFrameMs = 0.0;
    double worstFrameMs = 0.0;
};

constexpr float kHeadlessFrameDelta = 1.f / 60.f;

struct HeadlessHooks {
    std::function<void()> beforeFrame;  // runs ahead of every frame (a scripted player)
    std::function<bool()> done;         // ends the run early once it answers true
};

RunReport RunHeadless(Scene& scene, float gameSeconds, const HeadlessHooks& hooks = {});
std::string FormatReport(const std::string& sceneName, float gameSeconds, const RunReport& report);

}  // namespace ph
