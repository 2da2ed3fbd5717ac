#pragma once
// The scene's baked navmesh, and the bake of a scene's own walkable geometry.

#include "platform/nav/nav_mesh.h"
#include "platform/scene/scene.h"

#include <memory>

namespace ph {

class NavMeshSystem : public SceneSystem {
public:
    explicit NavMeshSystem(Scene& /*scene*/) {}

    // Agents pick up a new mesh on their next tick and re-plan from where they stand.
    void SetNavMesh(std::shared_ptr<NavMesh> mesh) { mesh_ = std::move(mesh); }
    NavMesh* navMesh() const { return mesh_.get(); }
    const std::shared_ptr<NavMesh>& sharedNavMesh() const { return mesh_; }

    // The mesh comes with the content: baked into the staging scene, it moves in with the objects
    // and goes when the scene is cleared for a switch.
    bool belongsToContent() const override { return true; }

private:
    std::shared_ptr<NavMesh> mesh_;
};

// The mesh of the scene, or null when it has none.
NavMesh* SceneNavMesh(const Scene& scene);

// Walkable geometry of a scene: every enabled, non-trigger collider without a rigid body on an
// active object, and every enabled NavAreaVolume. Reads the scene only, so it may run on the
// thread that owns a staging scene. Fails naming the first object whose collider lies outside the
// world (content gone wrong; Recast would be asked for a grid the size of a continent).
Result<NavMeshBuildInput> CollectNavInput(Scene& scene);

// Collects, bakes and, on success, installs the mesh as the scene's. The previous mesh stays on
// failure.
Result<NavBake> BakeFromScene(Scene& scene, const NavAgentConfig& config = {});

}  // namespace ph
