/*
 * Copies the authored ambient colour, sky tint and sky texture name into the scene's
 * RenderSettings once, at creation; later changes to these fields do not reach the settings
 * through this code.
 */
#include "platform/render/render_environment.h"

#include "platform/render/render_settings.h"

namespace ph {

void RenderEnvironment::Describe(TypeBuilder<RenderEnvironment>& t) {
    t.Field("ambientColor", &RenderEnvironment::ambientColor)
        .Field("skyTexture", &RenderEnvironment::skyTexture)
        .Field("skyTint", &RenderEnvironment::skyTint);
}

void RenderEnvironment::OnCreate() {
    RenderSettings& settings = RenderSettings::Of(*scene());
    settings.ambientLight = ambientColor;
    settings.skybox->color = skyTint;
    settings.skybox->SetTextureFile("_Tex", skyTexture);
}

}  // namespace ph
