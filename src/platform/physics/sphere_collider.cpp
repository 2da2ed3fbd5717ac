/*
 * Works out a sphere's world-space centre and radius from its object's transform on every call,
 * and builds the bounds, the point test and the triangles on those two values.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/physics/collider_geometry.h"
#include "platform/scene/transform.h"

namespace ph {

Vec3 SphereCollider::worldCenter() const { return transform().TransformPoint(center); }

float SphereCollider::worldRadius() const {
    const Vec3 s = glm::abs(transform().lossyScale());
    // With radius 0.5 and scale (1, -3, 2) this gives 0.5 * 3 = 1.5. The absolute values keep
    // mirrored objects from yielding a negative radius, which would swap the corners of bounds().
    return std::abs(radius) * std::max(s.x, std::max(s.y, s.z));
}

Bounds SphereCollider::bounds() const {
    const Vec3 c = worldCenter();
    const Vec3 r(worldRadius());
    return {c - r, c + r};
}

bool SphereCollider::ContainsPoint(const Vec3& worldPoint) const {
    return glm::length(worldPoint - worldCenter()) <= worldRadius();
}

void SphereCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    collider_geometry::AppendCapsule(vertices, indices, worldCenter(), transform().rotation(), 1,
                                     worldRadius(), 0.f);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    DescribeCommon(t);
    t.Field("center", &SphereCollider::center_).Field("radius", &SphereCollider::radius_);
}

}  // namespace ph
