#pragma once

#include "platform/physics/collider.h"

namespace ph {

// A box in its object's frame.
class BoxCollider final : public Collider {
public:
    const Vec3& center = center_;  // object-local offset
    const Vec3& size = size_;      // object-local edge lengths, before the object's scale
    void SetCenter(const Vec3& c) {
        center_ = c;
        NoteChange(true);
    }
    void SetSize(const Vec3& s) {
        size_ = s;
        NoteChange(false);
    }

    ColliderKind kind() const override { return ColliderKind::Box; }
    Bounds bounds() const override;
    bool ContainsPoint(const Vec3& worldPoint) const override;
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<BoxCollider>& t);

private:
    Vec3 center_{0.f};
    Vec3 size_{1.f};
};

}  // namespace ph
