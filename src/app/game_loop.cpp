/*
 * Sets the screen size before the scene's frame runs, then places the blob shadows for that
 * frame's poses before rendering.
 */
#include "app/game_loop.h"

#include "app/blob_shadow_placement.h"
#include "platform/render/screen.h"

namespace ph {

void GameLoopFrame(Scene& scene, Renderer& renderer, float dt, int width, int height,
                   const std::function<void()>& bind) {
    Screen::SetSize(width, height);
    scene.Frame(dt);
    PlaceBlobShadows(scene);
    bind();
    renderer.Render(scene, width, height);
}

}  // namespace ph
