#pragma once
// Runs a scene in the desktop window until the window closes: each frame reads input events, runs
// the scene with the real time since the last frame, renders and presents.

#include "platform/render/window.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ph {

struct WindowedRunOptions {
    WindowOptions window;
    float maxFrameDelta = 0.1f;  // longer stalls (a drag of the window) count as this much game time
    // Every SDL event (as `const SDL_Event*`), after the input service has read it.
    std::function<void(const void* sdlEvent)> onEvent;
    // Once, with the window open and its GL context current (UI backends start here).
    std::function<void(Window& window)> onOpen;
    // Every frame after the 3D pass, before presenting: the UI draws here.
    std::function<void(int framebufferWidth, int framebufferHeight)> overlay;
    // Once, before the window closes, with its context still current.
    std::function<void()> onClose;
};

struct WindowedRunResult {
    bool opened = false;  // false: no display or no GL; error says why
    std::string error;
    uint64_t frames = 0;
};

WindowedRunResult RunWindowed(Scene& scene, const WindowedRunOptions& options = {});

}  // namespace ph
