/*
 * Builds the default sky material as unlit and finds or makes a scene's settings.
 */
#include "platform/render/render_settings.h"

namespace ph {

RenderSettings::RenderSettings(Scene& /*scene*/) : skybox(Material::Create("Skybox")) {
    skybox->unlit = true;
}

RenderSettings& RenderSettings::Of(Scene& scene) { return scene.EnsureSystem<RenderSettings>(); }

}  // namespace ph
