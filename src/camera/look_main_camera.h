#pragma once
// Turns its object's forward axis towards the main camera every frame (a billboard); the camera is
// the scene's main camera at start.

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class LookMainCamera : public Component {
public:
    Ref<Camera> camera;

    static void Describe(TypeBuilder<LookMainCamera>& t) { t.Field("camera", &LookMainCamera::camera); }

    void OnStart() override;
    void OnTick() override;
};

}  // namespace ph
