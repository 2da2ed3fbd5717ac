#include "app/windowed_run.h"

#include "app/game_loop.h"
#include "platform/host/desktop_host.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>

namespace ph {

WindowedRunResult RunWindowed(Scene& scene, const WindowedRunOptions& options) {
    WindowedRunResult result;
    Result<std::unique_ptr<Window>> opened = Window::Open(options.window);
    if (!opened.ok()) {
        result.error = opened.message();
        return result;
    }
    std::unique_ptr<Window> window = std::move(*opened);
    Result<std::unique_ptr<Renderer>> started = Renderer::Create();
    if (!started.ok()) {
        result.error = started.message();
        return result;
    }
    std::unique_ptr<Renderer> renderer = std::move(*started);
    result.opened = true;
    renderer->SetOverlay(options.overlay);
    if (options.onOpen) options.onOpen(*window);

    SdlInput input;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (true) {
        Input::BeginFrame();
        input.SetWindowMetrics(window->width(), window->height(), window->drawableWidth(),
                               window->drawableHeight());
        const bool open = window->PollEvents([&](const void* e) {
            input.HandleEvent(e);
            if (options.onEvent) options.onEvent(e);
        });
        if (!open) break;

        const auto now = Clock::now();
        const float dt =
            std::clamp(std::chrono::duration<float>(now - last).count(), 0.f, options.maxFrameDelta);
        last = now;
        GameLoopFrame(scene, *renderer, dt, window->drawableWidth(), window->drawableHeight(),
                      [&] { window->MakeCurrent(); });
        window->SwapBuffers();
        ++result.frames;
        // The menu's quit button asks the host; on desktop the host is the program itself.
        if (auto* desktop = dynamic_cast<const DesktopHost*>(&HostBridge::Current());
            desktop && desktop->quitRequested())
            break;
    }
    window->MakeCurrent();
    if (options.onClose) options.onClose();
    renderer.reset();  // its GL objects go before the context
    return result;
}

}  // namespace ph
