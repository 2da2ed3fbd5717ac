/*
 * Lists a light in the scene's RenderRegistry while it is enabled and describes its authored
 * fields; disabling does nothing if the scene has no registry.
 */
#include "platform/render/light.h"

#include "platform/render/render_registry.h"

namespace ph {

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range);
}

void Light::OnEnable() {
    auto& r = RenderRegistry::Of(*scene());
    r.Add(r.lights, this);
}

void Light::OnDisable() {
    if (auto* r = scene()->GetSystem<RenderRegistry>()) r->Remove(r->lights, this);
}

}  // namespace ph
