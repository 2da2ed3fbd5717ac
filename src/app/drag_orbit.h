#pragma once
// Turns the free-look rig on its object by finger or mouse drags that start off the UI. The game's
// own camera control replaces it in the game scenes; the sandbox and inspection scenes use this.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class DragOrbit : public Component {
public:
    float degreesPerPixel = 0.25f;  // around the target
    float heightPerPixel = 0.003f;  // of the rig's 0..1 Y axis

    void OnTick() override;
    static void Describe(TypeBuilder<DragOrbit>& t);
};

}  // namespace ph
