#include "app/screenshot_run.h"

#include "app/headless_run.h"
#include "platform/render/image_io.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"

namespace ph {

ScreenshotResult RunScreenshot(Scene& scene, const ScreenshotOptions& options) {
    ScreenshotResult result;
    Result<std::unique_ptr<OffscreenContext>> made =
        OffscreenContext::Create(options.width, options.height, options.msaaSamples);
    if (!made.ok()) {
        result.error = made.message();
        return result;
    }
    std::unique_ptr<OffscreenContext> context = std::move(*made);
    result.backend = context->backend();
    Result<std::unique_ptr<Renderer>> started = Renderer::Create();
    if (!started.ok()) {
        result.error = started.message();
        return result;
    }
    std::unique_ptr<Renderer> renderer = std::move(*started);
    renderer->SetOverlay(options.overlay);

    // The game sees the picture's size as its screen from the first frame on.
    Screen::SetSize(context->width(), context->height());
    for (int f = 0; f < options.frames; ++f) {
        if (options.beforeFrame) options.beforeFrame();
        scene.Frame(kHeadlessFrameDelta);
    }

    context->Bind();
    renderer->Render(scene, context->width(), context->height());
    const Image image = context->ReadPixels();
    renderer.reset();
    const Status written = WritePng(options.path, image);
    result.ok = written.ok();
    result.error = written.message();
    return result;
}

}  // namespace ph
