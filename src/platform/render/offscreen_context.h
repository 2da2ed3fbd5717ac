#pragma once
// A GL context with an off-screen framebuffer, for screenshots, tests and benchmarks: no window
// shows. Prefers EGL on Mesa's surfaceless platform (needs no X server); falls back to a hidden SDL
// window when a display is available. Destroy any Renderer made in it before the context.
// Desktop GL 3.3 core is preferred; the environment variable PESTHOUSE_GLES=1 asks for GLES 3.0
// first, to check the shaders the way phones compile them.

#include "platform/render/image_io.h"
#include "platform/scene/status.h"

#include <memory>
#include <string>

namespace ph {

class OffscreenContext {
public:
    // Fails, saying why, when no off-screen GL 3.3 / GLES 3.0 context can be made.
    // samples > 1 draws with multisampling and resolves on ReadPixels; kAutomaticSamples chooses from
    // the renderer (none on software GL).
    static Result<std::unique_ptr<OffscreenContext>> Create(int width, int height, int samples = 0);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int width() const;
    int height() const;
    // The samples it draws with (0: no multisampling).
    int samples() const;
    // "EGL surfaceless" or "hidden SDL window".
    const std::string& backend() const;

    // Makes the context current and binds the framebuffer to draw into, with the viewport over it.
    void Bind();
    // The framebuffer's pixels, top row first (as PNG files store them).
    Image ReadPixels();
    // Waits until every GL command so far has been carried out (for timing).
    void Finish();

    struct Impl;

private:
    explicit OffscreenContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ph
