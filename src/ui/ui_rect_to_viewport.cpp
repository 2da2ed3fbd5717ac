#include "ui/ui_rect_to_viewport.h"

#include <array>

namespace ph {

Vec4 UIRectToViewport::Convert(const RectTransform& rect, const Camera& camera) {
    // Our canvases draw in screen pixels, so the corners are screen points: bottom left, top left,
    // top right, bottom right.
    const std::array<Vec3, 4> corners = rect.worldCorners();
    std::array<Vec3, 4> v;
    for (size_t i = 0; i < 4; ++i) v[i] = camera.ScreenToViewportPoint(corners[i]);
    return Vec4(Clamp01(v[0].x), Clamp01(v[0].y), Clamp01(v[2].x - v[1].x), Clamp01(v[2].y - v[3].y));
}

}  // namespace ph
