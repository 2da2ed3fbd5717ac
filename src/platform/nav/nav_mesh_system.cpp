/*
 * Gathers a scene's static colliders and area volumes into bake input, bakes it and installs the
 * mesh in the scene's NavMeshSystem, where SceneNavMesh finds it. BakeFromScene runs these steps
 * in order and logs the outcome; it bakes directly, without the disk cache.
 */
#include "platform/nav/nav_mesh_system.h"

#include "platform/nav/nav_area_volume.h"
#include "platform/physics/collider.h"
#include "platform/scene/debug_log.h"

#include <cmath>

namespace ph {

// The pointer is borrowed from the system, so it can dangle once SetNavMesh replaces the mesh;
// hold sharedNavMesh() to keep one alive.
NavMesh* SceneNavMesh(const Scene& scene) {
    const NavMeshSystem* system = scene.GetSystem<NavMeshSystem>();
    return system ? system->navMesh() : nullptr;
}

namespace {

// Static geometry further out than this is a content error, not a house.
constexpr float kMaxWorldExtent = 100000.f;

// Recurses up to the root, giving a path such as "House/Kitchen/Floor" for error messages.
std::string PathOf(const Transform& t) {
    return t.parent() ? PathOf(*t.parent()) + "/" + t.gameObject().name() : t.gameObject().name();
}

}  // namespace

Result<NavMeshBuildInput> CollectNavInput(Scene& scene) {
    NavMeshBuildInput input;
    std::string farAway;
    for (GameObject* root : scene.roots()) {
        root->transform().WalkActive([&](Transform& t) {
            GameObject& o = t.gameObject();
            // Bodies move (doors, people, food), triggers are not solid: neither shapes the floor.
            for (const Collider* c : o.GetComponents<Collider>())
                if (c->enabled() && !c->isTrigger && !c->attachedRigidBody()) {
                    // Remembers where this collider's vertices begin, so the check below covers
                    // just those and can blame the right object.
                    const size_t first = input.vertices.size();
                    c->AppendWorldTriangles(input.vertices, input.indices);
                    for (size_t i = first; i < input.vertices.size() && farAway.empty(); ++i) {
                        const Vec3& v = input.vertices[i];
                        // Written as a negated <= so that NaN, which fails every comparison, is
                        // rejected along with distances over 100000.
                        if (!(std::abs(v.x) <= kMaxWorldExtent && std::abs(v.y) <= kMaxWorldExtent &&
                              std::abs(v.z) <= kMaxWorldExtent))
                            farAway = PathOf(t);
                    }
                }
            for (const NavAreaVolume* volume : o.GetComponents<NavAreaVolume>())
                if (volume->enabled()) input.areas.push_back(volume->WorldBox());
        });
    }
    // Reported after the walk because the lambda cannot return from the outer function; farAway
    // keeps the first offender.
    if (!farAway.empty())
        return Status::Error("navmesh: the collider of '" + farAway + "' lies outside the world (more than " +
                             std::to_string(static_cast<int>(kMaxWorldExtent)) + " m from the origin)");
    return input;
}

Result<NavBake> BakeFromScene(Scene& scene, const NavAgentConfig& config) {
    Result<NavMeshBuildInput> input = CollectNavInput(scene);
    if (!input.ok()) {
        Debug::LogError(input.message());
        return input.status();
    }
    Result<NavBake> result = NavMesh::Bake(*input, config);
    // Creates the system if the scene has none. The system and the returned result share ownership
    // of the mesh.
    if (result.ok()) scene.EnsureSystem<NavMeshSystem>().SetNavMesh(result->navMesh);
    Debug::Write(result.ok() ? LogLevel::Info : LogLevel::Error,
                 result.ok() ? result->Summary() : result.message());
    return result;
}

}  // namespace ph
