#pragma once
// A half-line in world space, as cameras hand them out for picking.

#include "platform/scene/math.h"

namespace ph {

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};  // unit length

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace ph
