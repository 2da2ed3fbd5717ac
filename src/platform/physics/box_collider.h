#pragma once

#include "platform/physics/collider.h"

namespace ph {

// A box in its object's frame.
class BoxCollider final : public Collider {
public:
    Vec3 center{0.f};  // object-local offset
    Vec3 size{1.f};    // object-local edge lengths, before the object's scale

    ColliderKind kind() const override { return ColliderKind::Box; }
    Bounds bounds() const override;
    bool ContainsPoint(const Vec3& worldPoint) const override;
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace ph
