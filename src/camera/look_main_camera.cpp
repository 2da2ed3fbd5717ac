/*
 * The lookup at start replaces an authored camera, even with an empty reference, and ticks then
 * leave the rotation alone.
 */
#include "camera/look_main_camera.h"

namespace ph {

void LookMainCamera::OnStart() {
    Camera* main = Camera::Main(*scene());
    camera = main ? main->RefTo(main) : Ref<Camera>();
}

void LookMainCamera::OnTick() {
    if (camera) transform().LookAt(camera->transform().position());
}

}  // namespace ph
