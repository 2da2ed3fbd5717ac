/*
 * Ties each render component type to the string that names it in the type registry; BlobShadow is
 * registered here too, beside the types the header lists.
 */
#include "platform/render/render.h"

namespace ph {

void RegisterRenderComponents(TypeRegistry& registry) {
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<Camera>("Camera");
    registry.Add<Light>("Light");
    registry.Add<ParticleSystem>("ParticleSystem");
    registry.Add<LineRenderer>("LineRenderer");
    registry.Add<BlobShadow>("BlobShadow");
    registry.Add<FreeLookRig>("FreeLookRig");
    registry.Add<RenderEnvironment>("RenderEnvironment");
}

}  // namespace ph
