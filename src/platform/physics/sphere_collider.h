#pragma once

#include "platform/physics/collider.h"

namespace ph {

// A sphere; under non-uniform scale the largest axis scale applies to the radius.
class SphereCollider final : public Collider {
public:
    const Vec3& center = center_;   // object-local offset
    const float& radius = radius_;  // before the object's scale
    void SetCenter(const Vec3& c) {
        center_ = c;
        NoteChange(true);
    }
    void SetRadius(float r) {
        radius_ = r;
        NoteChange(false);
    }

    ColliderKind kind() const override { return ColliderKind::Sphere; }
    Vec3 worldCenter() const;
    float worldRadius() const;
    Bounds bounds() const override;
    bool ContainsPoint(const Vec3& worldPoint) const override;
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<SphereCollider>& t);

private:
    Vec3 center_{0.f};
    float radius_ = 0.5f;
};

}  // namespace ph
