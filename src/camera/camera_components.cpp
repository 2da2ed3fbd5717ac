/*
 * Adds the camera's component types to the type registry it is given, each under a string equal to
 * its class name.
 */
#include "camera/camera_components.h"

#include "camera/camera_collider.h"
#include "camera/camera_slider.h"
#include "camera/mobile_vision_input.h"
#include "camera/orbit_recenter.h"

namespace ph {

void RegisterCameraComponents(TypeRegistry& registry) {
    registry.Add<MobileVisionInput>("MobileVisionInput");
    registry.Add<CameraSlider>("CameraSlider");
    registry.Add<CameraCollider>("CameraCollider");
    registry.Add<OrbitRecenter>("OrbitRecenter");
}

}  // namespace ph
