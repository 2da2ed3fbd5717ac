#pragma once
// One turn of the game loop once input is read: the scene's frame, then its picture. The window and
// the off-screen loop share it, so what the benchmark times is what the player's window does.

#include "platform/render/renderer.h"
#include "platform/scene/scene.h"

#include <functional>

namespace ph {

// Runs scene for dt seconds with a width x height screen, calls bind (make the context current and
// bind the framebuffer), then renders. The caller presents (swap) or waits (finish).
void GameLoopFrame(Scene& scene, Renderer& renderer, float dt, int width, int height,
                   const std::function<void()>& bind);

}  // namespace ph
