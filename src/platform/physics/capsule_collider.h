#pragma once

#include "platform/physics/collider.h"

namespace ph {

// A capsule along one local axis. `height` is the full length including both caps (never less
// than two radii); the radius takes the larger scale of the two other axes.
class CapsuleCollider final : public Collider {
public:
    const Vec3& center = center_;       // object-local offset
    const float& radius = radius_;      // before the object's scale
    const float& height = height_;      // before the object's scale
    const int& direction = direction_;  // 0 = x, 1 = y, 2 = z
    void SetCenter(const Vec3& c) {
        center_ = c;
        NoteChange(true);
    }
    void SetRadius(float r) {
        radius_ = r;
        NoteChange(false);
    }
    void SetHeight(float h) {
        height_ = h;
        NoteChange(false);
    }
    void SetDirection(int axis) {
        direction_ = axis;
        NoteChange(false);
    }

    ColliderKind kind() const override { return ColliderKind::Capsule; }
    // World radius and the two world end points of the inner segment.
    float worldRadius() const;
    void WorldSegment(Vec3& a, Vec3& b) const;
    Bounds bounds() const override;
    bool ContainsPoint(const Vec3& worldPoint) const override;
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<CapsuleCollider>& t);

private:
    Vec3 center_{0.f};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace ph
