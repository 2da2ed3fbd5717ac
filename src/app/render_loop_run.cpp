/*
 * Runs the game loop against an off-screen context, timing every frame to the GPU's finish, then
 * samples memory and renderer counters and formats them as text. The heap baseline has to be taken
 * before GL starts and the counters read before the renderer goes. If start-up fails, the result
 * carries only the error and ok stays false.
 */
#include "app/render_loop_run.h"

#include "app/game_loop.h"
#include "app/headless_run.h"
#include "app/offscreen_rendering.h"
#include "app/process_stats.h"
#include "platform/input/input.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>

namespace ph {

RenderLoopResult RunRenderLoop(Scene& scene, const RenderLoopOptions& options) {
    RenderLoopResult result;
    // Baseline for glHeapKb. Whatever the scene itself allocates during the loop falls into the
    // difference too.
    const uint64_t heapBeforeGl = HeapInUseKb();
    Result<OffscreenRendering> started =
        StartOffscreenRendering(options.width, options.height, options.msaaSamples, options.overlay);
    if (!started.ok()) {
        result.error = started.message();
        return result;
    }
    std::unique_ptr<OffscreenContext> context = std::move(started->context);
    std::unique_ptr<Renderer> renderer = std::move(started->renderer);
    result.backend = context->backend();
    result.samples = context->samples();
    result.glInfo = renderer->glInfo();

    using Clock = std::chrono::steady_clock;
    double cpuStart = 0;
    for (int f = 0; f < options.frames; ++f) {
        // The per-frame figure therefore covers one frame fewer: 120 frames are divided by 119. A
        // run of a single frame leaves it at 0.
        if (f == 1) cpuStart = ProcessCpuSeconds();  // after the first frame's shader compiles
        const auto t0 = Clock::now();
        Input::BeginFrame();
        GameLoopFrame(scene, *renderer, kHeadlessFrameDelta, context->width(), context->height(),
                      [&] { context->Bind(); });
        // Waits for the GPU inside the timed span; without it the time would cover little more
        // than issuing the commands.
        context->Finish();
        result.frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // Read after the wait, so it spans process start-up, scene loading, GL start-up and the
        // first picture.
        if (f == 0) result.firstFrameSeconds = SecondsSinceProcessStart();
    }
    if (options.frames > 1)
        result.cpuMsPerFrame = (ProcessCpuSeconds() - cpuStart) * 1000.0 / (options.frames - 1);
    result.residentKb = ResidentKb();
    result.peakResidentKb = PeakResidentKb();
    result.anonymousKb = ResidentAnonymousKb();
    result.fileKb = ResidentFileKb();
    // Software GL brings a compiler (libLLVM) and keeps its textures, framebuffers and compiled
    // shaders on the heap; a GPU's driver keeps most of that in the GPU's memory.
    result.glLibrariesKb = ResidentOfFilesKb({"libLLVM", "_dri.so", "libgallium"});
    const uint64_t heapNow = HeapInUseKb();
    // The values are unsigned: if the heap shrank, plain subtraction would wrap to a huge number,
    // so it reports 0.
    result.glHeapKb = heapNow > heapBeforeGl ? heapNow - heapBeforeGl : 0;
    const RenderStats& stats = renderer->stats();
    result.drawCalls = stats.drawCalls;
    result.meshesDrawn = stats.meshesDrawn;
    result.cameras = stats.cameras;
    result.lights = stats.lights;
    // The renderer must go while the context is still alive; the context follows when the function
    // returns.
    renderer.reset();
    result.ok = true;
    return result;
}

std::string FormatRenderLoopReport(const std::string& sceneName, const RenderLoopResult& r) {
    std::vector<double> sorted = r.frameMs;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // Takes the upper of the two middle values for an even count: with 120 frames, index 60, the
    // 61st smallest. No frames gives 0.
    const double median = n ? sorted[n / 2] : 0.0;
    // With 120 frames this is index 114, so five frames rank above it.
    const double p95 = n ? sorted[std::min(n - 1, n * 95 / 100)] : 0.0;
    const double mean = n ? std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(n) : 0.0;
    char buf[1024];
    // snprintf cuts the text at the buffer's size, so a very long scene name would cost the last
    // lines rather than overrun.
    std::snprintf(buf, sizeof buf,
                  "render loop of %s: %zu frames at 1/60 s\n"
                  "  gl: %s, %s, %s\n"
                  "  frame time: median %.2f ms, mean %.2f ms, 95th percentile %.2f ms\n"
                  "  processor time per frame, all threads: %.2f ms\n"
                  "  last frame: %d cameras, %d draw calls, %d meshes, %d lights\n"
                  "  first frame finished %.3f s after process start\n"
                  "  resident memory %.1f MB (peak %.1f MB): own %.1f MB, mapped files %.1f MB\n"
                  "  of it GL: driver libraries %.1f MB, heap taken since GL started %.1f MB\n",
                  sceneName.c_str(), n, r.backend.c_str(), r.glInfo.c_str(),
                  r.samples ? (std::to_string(r.samples) + "x MSAA").c_str() : "no MSAA", median, mean, p95,
                  r.cpuMsPerFrame, r.cameras, r.drawCalls, r.meshesDrawn, r.lights, r.firstFrameSeconds,
                  static_cast<double>(r.residentKb) / 1024.0, static_cast<double>(r.peakResidentKb) / 1024.0,
                  static_cast<double>(r.anonymousKb) / 1024.0, static_cast<double>(r.fileKb) / 1024.0,
                  static_cast<double>(r.glLibrariesKb) / 1024.0, static_cast<double>(r.glHeapKb) / 1024.0);
    return buf;
}

}  // namespace ph
