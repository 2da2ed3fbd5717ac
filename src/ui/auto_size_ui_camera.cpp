/*
 * Computes the camera's viewport from the panel once, at start, when both are set.
 */
#include "ui/auto_size_ui_camera.h"

#include "ui/ui_rect_to_viewport.h"

namespace ph {

void AutoSizeUICamera::OnStart() {
    if (uiCamera && uiRoot) uiCamera->rect = UIRectToViewport::Convert(*uiRoot, *uiCamera);
}

}  // namespace ph
