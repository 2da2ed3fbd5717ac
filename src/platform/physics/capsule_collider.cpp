/*
 * Derives a capsule's world radius and inner segment from its fields and its object's transform,
 * then answers bounds, containment and triangle queries from those two results. Nothing is cached,
 * so a query reflects the fields and transform as they stand at the call.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/physics/collider_geometry.h"
#include "platform/scene/transform.h"

#include <algorithm>

namespace ph {
namespace {
// SetDirection stores whatever it is given, and the result is used as a vector index, so a value
// outside 0..2 falls back to y.
int Axis(int direction) { return direction >= 0 && direction <= 2 ? direction : 1; }
}  // namespace

float CapsuleCollider::worldRadius() const {
    const Vec3 s = glm::abs(transform().lossyScale());
    const int axis = Axis(direction);
    return std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
}

void CapsuleCollider::WorldSegment(Vec3& a, Vec3& b) const {
    const int axis = Axis(direction);
    const float scaledHeight = std::abs(height) * std::abs(transform().lossyScale()[axis]);
    // The caps come off the full length: height 2 and radius 0.5 at scale 1 leave half = 0.5, so
    // the tips lie 1 from the centre. A height below two radii gives 0 and the shape becomes a
    // sphere.
    const float half = std::max(0.f, scaledHeight * 0.5f - worldRadius());
    Vec3 unit(0.f);
    unit[axis] = 1.f;
    const Vec3 along = transform().rotation() * unit;
    const Vec3 c = transform().TransformPoint(center);
    a = c + along * half;
    b = c - along * half;
}

Bounds CapsuleCollider::bounds() const {
    Vec3 a, b;
    WorldSegment(a, b);
    const Vec3 r(worldRadius());
    return {glm::min(a, b) - r, glm::max(a, b) + r};
}

bool CapsuleCollider::ContainsPoint(const Vec3& worldPoint) const {
    Vec3 a, b;
    WorldSegment(a, b);
    return glm::length(worldPoint - collider_geometry::ClosestOnSegment(worldPoint, a, b)) <= worldRadius();
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    Vec3 a, b;
    WorldSegment(a, b);
    collider_geometry::AppendCapsule(vertices, indices, (a + b) * 0.5f, transform().rotation(),
                                     Axis(direction), worldRadius(), glm::length(a - b) * 0.5f);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    DescribeCommon(t);
    t.Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

}  // namespace ph
