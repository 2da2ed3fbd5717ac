#pragma once
// Puts each blob shadow on the surface under its object, just before a frame is drawn: one ray per
// shadow, skipping the object's own colliders. Only frames that are drawn pay for it, so headless
// runs never do.

namespace ph {

class Scene;

void PlaceBlobShadows(Scene& scene);

}  // namespace ph
