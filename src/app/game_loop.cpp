#include "app/game_loop.h"

#include "platform/render/screen.h"

namespace ph {

void GameLoopFrame(Scene& scene, Renderer& renderer, float dt, int width, int height,
                   const std::function<void()>& bind) {
    Screen::SetSize(width, height);
    scene.Frame(dt);
    bind();
    renderer.Render(scene, width, height);
}

}  // namespace ph
