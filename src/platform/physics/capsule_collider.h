#pragma once

#include "platform/physics/collider.h"

namespace ph {

// A capsule along one local axis. `height` is the full length including both caps (never less
// than two radii); the radius takes the larger scale of the two other axes.
class CapsuleCollider final : public Collider {
public:
    Vec3 center{0.f};     // object-local offset
    float radius = 0.5f;  // before the object's scale
    float height = 2.f;   // before the object's scale
    int direction = 1;    // 0 = x, 1 = y, 2 = z

    ColliderKind kind() const override { return ColliderKind::Capsule; }
    // World radius and the two world end points of the inner segment.
    float worldRadius() const;
    void WorldSegment(Vec3& a, Vec3& b) const;
    Bounds bounds() const override;
    bool ContainsPoint(const Vec3& worldPoint) const override;
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace ph
