#pragma once
// The live render components of a scene, kept up to date by their enable and disable hooks, so the
// renderer and Camera::Main never walk the scene. Pure bookkeeping: headless runs pay a vector
// insert per enable.

#include "platform/scene/scene.h"

#include <algorithm>
#include <vector>

namespace ph {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class LineRenderer;
class BlobShadow;

class RenderRegistry : public SceneSystem {
public:
    explicit RenderRegistry(Scene& /*scene*/) {}
    static RenderRegistry& Of(Scene& scene) { return scene.EnsureSystem<RenderRegistry>(); }

    // In the order they became live.
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<LineRenderer*> lineRenderers;
    std::vector<BlobShadow*> blobShadows;

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }
};

}  // namespace ph
