/*
 * Brings up the context before the renderer, which needs GL, and returns the first failure's
 * status. The struct declares the context first, so destruction in reverse order frees the
 * renderer while its context still exists.
 */
#include "app/offscreen_rendering.h"

#include <utility>

namespace ph {

Result<OffscreenRendering> StartOffscreenRendering(
    int width, int height, int msaaSamples,
    std::function<void(int framebufferWidth, int framebufferHeight)> overlay) {
    Result<std::unique_ptr<OffscreenContext>> made = OffscreenContext::Create(width, height, msaaSamples);
    if (!made.ok()) return made.status();
    OffscreenRendering out;
    out.context = std::move(*made);
    Result<std::unique_ptr<Renderer>> started = Renderer::Create();
    if (!started.ok()) return started.status();
    out.renderer = std::move(*started);
    out.renderer->SetOverlay(std::move(overlay));
    return out;
}

}  // namespace ph
