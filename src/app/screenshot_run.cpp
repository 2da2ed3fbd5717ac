#include "app/screenshot_run.h"

#include "app/headless_run.h"
#include "platform/render/image_io.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"

namespace ph {

ScreenshotResult RunScreenshot(Scene& scene, const ScreenshotOptions& options) {
    ScreenshotResult result;
    std::unique_ptr<OffscreenContext> context =
        OffscreenContext::Create(options.width, options.height, options.msaaSamples, &result.error);
    if (!context) return result;
    result.backend = context->backend();
    std::unique_ptr<Renderer> renderer = Renderer::Create(&result.error);
    if (!renderer) return result;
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
    result.ok = WritePng(options.path, image, &result.error);
    return result;
}

}  // namespace ph
