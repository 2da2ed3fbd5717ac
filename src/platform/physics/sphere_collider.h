#pragma once

#include "platform/physics/collider.h"

namespace ph {

// A sphere; under non-uniform scale the largest axis scale applies to the radius.
class SphereCollider final : public Collider {
public:
    Vec3 center{0.f};     // object-local offset
    float radius = 0.5f;  // before the object's scale

    ColliderKind kind() const override { return ColliderKind::Sphere; }
    Vec3 worldCenter() const;
    float worldRadius() const;
    Bounds bounds() const override;
    bool ContainsPoint(const Vec3& worldPoint) const override;
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace ph
