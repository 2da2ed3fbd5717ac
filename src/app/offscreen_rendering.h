#pragma once
// An off-screen GL context with a renderer on it, as the screenshot and the render-loop runs both
// need: no window shows and no display is needed.

#include "platform/render/offscreen_context.h"
#include "platform/render/renderer.h"
#include "platform/scene/status.h"

#include <functional>
#include <memory>

namespace ph {

struct OffscreenRendering {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Renderer> renderer;
};

// width, height: pixels > 0; msaaSamples: 0, 2, 4, 8, or -1 to choose from the renderer.
Result<OffscreenRendering> StartOffscreenRendering(
    int width, int height, int msaaSamples,
    std::function<void(int framebufferWidth, int framebufferHeight)> overlay);

}  // namespace ph
