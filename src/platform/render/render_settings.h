#pragma once
// Scene-wide lighting and sky: the ambient colour and the sky material. The sky is drawn from the
// sky material's texture property "_Tex" (an equirectangular panorama: u around, v from the ground
// up), tinted by the material's colour; with no texture the cameras' background colour shows.
// Belongs to the content: a scene switch starts from the defaults again.

#include "platform/render/material.h"
#include "platform/scene/scene.h"

namespace ph {

class RenderSettings : public SceneSystem {
public:
    explicit RenderSettings(Scene& scene);

    // The scene's settings, made with the defaults on first use.
    static RenderSettings& Of(Scene& scene);

    Vec4 ambientLight{0.35f, 0.35f, 0.4f, 1.f};
    MaterialPtr skybox;  // never null after construction; replace it or set its "_Tex"

    bool belongsToContent() const override { return true; }
};

}  // namespace ph
