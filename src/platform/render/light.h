#pragma once
// A light. Switching it off and on is the component's enabled flag (or its object's activity).
// A directional light shines along its object's forward axis from infinitely far; a point light
// shines from its position and fades out to nothing at `range`.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

enum class LightType : int { Directional = 0, Point = 1 };

class Light : public Component {
public:
    // Authored (the kind as "lightType": content files use "type" for the component's class).
    LightType type = LightType::Point;
    Vec4 color{1.f};
    float intensity = 1.f;
    float range = 10.f;  // metres, point lights

    static void Describe(TypeBuilder<Light>& t);

    // Shorthand for the enabled flag, as the game's lighting code reads.
    bool isOn() const { return isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ph
