/*
 * Measures the angle between two directions with acos, then takes its sign from the cross product,
 * since acos alone cannot tell one way round from the other.
 */
#include "navigation/l_math.h"

#include <algorithm>
#include <cmath>

namespace ph {

float LMath::GetToTargetRotateAngle(const Vec3& forNormal, const Vec3& toNormal, const Vec3& rotateNormal) {
    float angle = 0.f;
    const float lengths = std::sqrt(glm::dot(forNormal, forNormal) * glm::dot(toNormal, toNormal));
    if (lengths >= 1e-15f) {
        // Rounding can push the quotient slightly past 1, where acos would give NaN.
        const float cosine = std::clamp(glm::dot(forNormal, toNormal) / lengths, -1.f, 1.f);
        angle = std::acos(cosine) * kRad2Deg;
    }
    const Vec3 cross(forNormal.y * toNormal.z - forNormal.z * toNormal.y,
                     forNormal.z * toNormal.x - forNormal.x * toNormal.z,
                     forNormal.x * toNormal.y - forNormal.y * toNormal.x);
    return glm::dot(cross, rotateNormal) >= 0.f ? angle : -angle;
}

}  // namespace ph
