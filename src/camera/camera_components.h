#pragma once
#include "platform/scene/reflection.h"

namespace ph {

// MobileVisionInput, CameraSlider, CameraCollider, OrbitRecenter.
void RegisterCameraComponents(TypeRegistry& registry);

}  // namespace ph
