/*
 * Steps the scene with no window, draws it once off-screen and saves the pixels as a PNG. A failed
 * start returns before any frame runs, while a failed write is reported only after all the work is
 * done.
 */
#include "app/screenshot_run.h"

#include "app/blob_shadow_placement.h"
#include "app/headless_run.h"
#include "app/offscreen_rendering.h"
#include "platform/render/image_io.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"

namespace ph {

ScreenshotResult RunScreenshot(Scene& scene, const ScreenshotOptions& options) {
    ScreenshotResult result;
    Result<OffscreenRendering> started =
        StartOffscreenRendering(options.width, options.height, options.msaaSamples, options.overlay);
    if (!started.ok()) {
        result.error = started.message();
        return result;
    }
    std::unique_ptr<OffscreenContext> context = std::move(started->context);
    std::unique_ptr<Renderer> renderer = std::move(started->renderer);
    result.backend = context->backend();

    // The game sees the picture's size as its screen from the first frame on.
    Screen::SetSize(context->width(), context->height());
    for (int f = 0; f < options.frames; ++f) {
        if (options.beforeFrame) options.beforeFrame();
        scene.Frame(kHeadlessFrameDelta);
    }

    // Once, after the last frame, so the shadows match the poses about to be drawn.
    PlaceBlobShadows(scene);
    context->Bind();
    renderer->Render(scene, context->width(), context->height());
    const Image image = context->ReadPixels();
    // The renderer's GL objects have to go while their context still exists.
    renderer.reset();
    const Status written = WritePng(options.path, image);
    result.ok = written.ok();
    result.error = written.message();
    return result;
}

}  // namespace ph
