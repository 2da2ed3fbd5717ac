#pragma once
// The triangles of an image: its shape within its rect, cut down to its fill amount. Local canvas
// units, y up; drawing maps them to the screen.

#include "platform/scene/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_sprites.h"

#include <cstdint>
#include <vector>

namespace ph {

struct UiMesh {
    std::vector<Vec2> positions;
    std::vector<Vec2> uv;           // 0..1 across the rect, y up
    std::vector<uint32_t> indices;  // triangles
    bool convex = false;            // positions, in order, outline one convex polygon (counter-clockwise)

    float Area() const;
};

// shape None draws as a rect.
UiMesh BuildImageMesh(UiShape shape, const UiRect& rect, FillMethod method, float fillAmount, int fillOrigin,
                      bool clockwise);

}  // namespace ph
