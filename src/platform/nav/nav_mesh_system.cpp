#include "platform/nav/nav_mesh_system.h"

#include "platform/nav/nav_area_volume.h"
#include "platform/physics/collider.h"
#include "platform/scene/debug_log.h"

namespace ph {

NavMesh* SceneNavMesh(const Scene& scene) {
    const NavMeshSystem* system = scene.GetSystem<NavMeshSystem>();
    return system ? system->navMesh() : nullptr;
}

NavMeshBuildInput CollectNavInput(Scene& scene) {
    NavMeshBuildInput input;
    for (GameObject* root : scene.roots()) {
        root->transform().WalkActive([&](Transform& t) {
            GameObject& o = t.gameObject();
            // Bodies move (doors, people, food), triggers are not solid: neither shapes the floor.
            for (const Collider* c : o.GetComponents<Collider>())
                if (c->enabled() && !c->isTrigger && !c->attachedRigidBody())
                    c->AppendWorldTriangles(input.vertices, input.indices);
            for (const NavAreaVolume* volume : o.GetComponents<NavAreaVolume>())
                if (volume->enabled()) input.areas.push_back(volume->WorldBox());
        });
    }
    return input;
}

Result<NavBake> BakeFromScene(Scene& scene, const NavAgentConfig& config) {
    Result<NavBake> result = NavMesh::Bake(CollectNavInput(scene), config);
    if (result.ok()) scene.EnsureSystem<NavMeshSystem>().SetNavMesh(result->navMesh);
    Debug::Write(result.ok() ? LogLevel::Info : LogLevel::Error,
                 result.ok() ? result->Summary() : result.message());
    return result;
}

}  // namespace ph
