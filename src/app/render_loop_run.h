#pragma once
// The game loop off-screen, for timing: N frames at the headless frame delta, each one rendered and
// waited for, as the window does it with vsync off. Needs no display (EGL surfaceless).

#include "platform/scene/scene.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ph {

struct RenderLoopOptions {
    int frames = 120;
    int width = 1280;
    int height = 720;
    int msaaSamples = -1;  // as the window asks for: chosen from the renderer
    std::function<void(int framebufferWidth, int framebufferHeight)> overlay;
};

struct RenderLoopResult {
    bool ok = false;
    std::string error;
    std::string backend;
    std::string glInfo;
    int samples = 0;               // multisampling it drew with
    std::vector<double> frameMs;   // whole loop turn: scene frame, render, wait for the GPU
    double firstFrameSeconds = 0;  // process start to the first frame finished
    // Processor time of all the process's threads per frame after the first: unlike the frame
    // time, barely moved by other work on a shared machine.
    double cpuMsPerFrame = 0;
    uint64_t residentKb = 0;  // after the last frame
    uint64_t peakResidentKb = 0;
    uint64_t anonymousKb = 0, fileKb = 0;  // of residentKb
    uint64_t glLibrariesKb = 0;            // of residentKb: the GL driver's libraries (code and relocations)
    uint64_t glHeapKb = 0;                 // heap in use after the last frame beyond what it was before GL
    int drawCalls = 0, meshesDrawn = 0, cameras = 0, lights = 0;  // of the last frame
};

RenderLoopResult RunRenderLoop(Scene& scene, const RenderLoopOptions& options);
// A few lines: frame time median / mean / 95th percentile, first frame, memory.
std::string FormatRenderLoopReport(const std::string& sceneName, const RenderLoopResult& r);

}  // namespace ph
