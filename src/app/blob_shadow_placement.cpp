/*
 * Takes the shadows from the render registry and moves each to the hit of its own ray, or clears
 * it when the ray finds nothing.
 */
#include "app/blob_shadow_placement.h"

#include "platform/physics/physics.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/render_registry.h"
#include "platform/scene/scene.h"

namespace ph {

namespace {

// The root counts as under itself; the walk ends at the null parent above the topmost object.
bool IsUnder(const Transform* t, const Transform& root) {
    for (; t; t = t->parent())
        if (t == &root) return true;
    return false;
}

}  // namespace

void PlaceBlobShadows(Scene& scene) {
    auto* registry = scene.GetSystem<RenderRegistry>();
    if (!registry || registry->blobShadows.empty()) return;
    auto* world = scene.GetSystem<PhysicsWorld>();
    for (BlobShadow* shadow : registry->blobShadows) {
        const Transform& self = shadow->transform();
        RaycastHit hit;
        // Without a physics world nothing is found, and the shadows are cleared instead of keeping
        // an old place.
        const bool found =
            world && world->RaycastFirst(
                         shadow->castOrigin(), shadow->castDirection(), shadow->castReach(),
                         [&self](const Collider& c) { return IsUnder(&c.transform(), self); }, &hit);
        if (found)
            shadow->Place(hit.point, hit.normal, hit.distance);
        else
            shadow->Clear();
    }
}

}  // namespace ph
