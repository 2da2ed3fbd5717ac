#pragma once
// Where a UI rectangle lies in a camera's viewport: the camera rectangle that shows exactly the
// part of the screen the UI element covers (clamped to the screen).

#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace ph {

class UIRectToViewport {
public:
    // x, y, width, height in 0..1 of the camera's view, each clamped to 0..1.
    static Vec4 Convert(const RectTransform& rect, const Camera& camera);
};

}  // namespace ph
