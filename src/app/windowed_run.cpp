#include "app/windowed_run.h"

#include "app/game_loop.h"
#include "platform/host/desktop_host.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace ph {

namespace {

// What the frames use. It lives on the heap, owned by the frame loop: in the browser RunWindowed's
// own stack frame is gone once the page has taken over the loop.
struct WindowedFrames {
    WindowedRunOptions options;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    SdlInput input;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    uint64_t frames = 0;

    void Finish() {
        window->MakeCurrent();
        if (options.onClose) options.onClose();
        renderer.reset();  // its GL objects go before the context
    }
};

}  // namespace

WindowedRunResult RunWindowed(Scene& scene, const WindowedRunOptions& options) {
    WindowedRunResult result;
    auto run = std::make_shared<WindowedFrames>();
    run->options = options;
    Result<std::unique_ptr<Window>> opened = Window::Open(options.window);
    if (!opened.ok()) {
        result.error = opened.message();
        return result;
    }
    run->window = std::move(*opened);
    Result<std::unique_ptr<Renderer>> started = Renderer::Create();
    if (!started.ok()) {
        result.error = started.message();
        return result;
    }
    run->renderer = std::move(*started);
    result.opened = true;
    run->renderer->SetOverlay(options.overlay);
    if (options.onOpen) options.onOpen(*run->window);

    // In the browser the page runs the frames and RunFrameLoop does not return, so the end of the
    // run happens inside the last frame.
    Window::RunFrameLoop([run, &scene] {
        Window& window = *run->window;
        Input::BeginFrame();
        run->input.SetWindowMetrics(window.width(), window.height(), window.drawableWidth(),
                                    window.drawableHeight());
        const bool open = window.PollEvents([&](const void* e) {
            run->input.HandleEvent(e);
            if (run->options.onEvent) run->options.onEvent(e);
        });
        if (!open) {
            run->Finish();
            return false;
        }

        const auto now = std::chrono::steady_clock::now();
        const float dt = std::clamp(std::chrono::duration<float>(now - run->last).count(), 0.f,
                                    run->options.maxFrameDelta);
        run->last = now;
        GameLoopFrame(scene, *run->renderer, dt, window.drawableWidth(), window.drawableHeight(),
                      [&] { window.MakeCurrent(); });
        window.SwapBuffers();
        ++run->frames;
        // The menu's quit button asks the host; on desktop the host is the program itself.
        if (auto* desktop = dynamic_cast<const DesktopHost*>(&HostBridge::Current());
            desktop && desktop->quitRequested()) {
            run->Finish();
            return false;
        }
        return true;
    });
    result.frames = run->frames;
    return result;
}

}  // namespace ph
