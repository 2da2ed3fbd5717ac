#pragma once
// A desktop inspection camera: drag to look, W/A/S/D to move, Q/E down/up, Shift to hurry. It runs on
// unscaled time so it also flies while the game is paused. `pesthouse --free-fly` puts it on the
// main camera in place of the game's rig.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class FreeFlyCamera : public Component {
public:
    float speed = 2.f;             // metres per second
    float degreesPerPixel = 0.2f;  // look sensitivity

    void OnStart() override;
    void OnLateTick() override;
    static void Describe(TypeBuilder<FreeFlyCamera>& t);

    // Takes over the scene's main camera (detached from any rig); false without a main camera.
    static bool Attach(Scene& scene);

private:
    float yaw_ = 0.f, pitch_ = 0.f;
};

}  // namespace ph
