#pragma once
// The desktop game window: SDL2 with an OpenGL 3.3 core context, resizable, high-DPI aware, vsync.
// Events go to a callback as `const void*` pointing at the SDL_Event, so the input service can read
// them without SDL showing up in any header.

#include "platform/scene/status.h"

#include <functional>
#include <memory>
#include <string>

namespace ph {

struct WindowOptions {
    std::string title = "Pesthouse";
    int width = 1280;  // window units
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    // 0 or 1: none; kAutomaticSamples (-1): 4x on a GPU, none on software GL. Falls back to none if
    // the driver refuses.
    int msaaSamples = -1;
};

class Window {
public:
    // Fails, saying why, when there is no display or no GL 3.3 context.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event, passing each to onEvent first. Returns false once the window has
    // been asked to close (also from then on).
    bool PollEvents(const std::function<void(const void* sdlEvent)>& onEvent);
    void SwapBuffers();
    // Makes the window's context current and binds the default framebuffer.
    void MakeCurrent();

    bool closeRequested() const;
    void RequestClose();

    // Size in window units (what mouse events use) and in pixels (what GL draws).
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;

    // The samples the window's framebuffer has (0: no multisampling).
    int samples() const;

    void SetTitle(const std::string& title);
    // Calls frame once per displayed frame until it returns false. On the desktop it returns then;
    // in the browser the page runs the frames and this never returns (what the frames use lives on
    // in the caller's stack), so work after the loop belongs in the last frame.
    static void RunFrameLoop(std::function<bool()> frame);

    // The SDL_Window* and SDL_GLContext, for libraries that need them (the UI's backends).
    void* nativeWindow() const;
    void* glContext() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ph
