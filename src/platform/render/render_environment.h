#pragma once
// Authored scene lighting: when created it writes the ambient colour and the sky into the scene's
// RenderSettings. One per scene; a later one overwrites an earlier one.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <string>

namespace ph {

class RenderEnvironment : public Component {
public:
    // Authored.
    Vec4 ambientColor{0.35f, 0.35f, 0.4f, 1.f};
    std::string skyTexture;  // content/textures/<skyTexture>.png as the sky's "_Tex"; empty = none
    Vec4 skyTint{1.f};

    static void Describe(TypeBuilder<RenderEnvironment>& t);
    void OnCreate() override;
};

}  // namespace ph
