#pragma once
// Small angle helper shared by the climbing, attacking and hit-reaction code.

#include "platform/scene/math.h"

namespace ph {

class LMath {
public:
    // The full angle in degrees (0..180) between forNormal and toNormal, negative when their cross
    // product points away from rotateNormal (forNormal x toNormal . rotateNormal < 0). No projection
    // is made: callers wanting the turn about an axis project both directions first. 0 when either
    // direction has (nearly) zero length; opposite directions give +180.
    // Example: (0,0,1) to (1,0,0) about (0,1,0) is +90, to (-1,0,0) is -90.
    static float GetToTargetRotateAngle(const Vec3& forNormal, const Vec3& toNormal,
                                        const Vec3& rotateNormal);
};

}  // namespace ph
