#pragma once

#include "platform/physics/collider.h"

#include <cstdint>

namespace ph {

// A static triangle mesh in its object's frame (always static, even below a RigidBody). Raycasts
// report the triangle's interpolated uv. Triangles are hit from both sides.
class MeshCollider final : public Collider {
public:
    std::vector<Vec3> vertices;  // object-local, before the object's scale
    std::vector<int> indices;    // three per triangle
    std::vector<Vec2> uv;        // one per vertex, or empty

    // Replaces the mesh; use it (or MarkMeshChanged after editing the vectors) at run time.
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices, std::vector<Vec2> newUv = {});
    void MarkMeshChanged() { ++meshRevision_; }
    uint64_t meshRevision() const { return meshRevision_; }

    ColliderKind kind() const override { return ColliderKind::Mesh; }
    Bounds bounds() const override;
    bool ContainsPoint(const Vec3&) const override { return false; }
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void Describe(TypeBuilder<MeshCollider>& t);

private:
    uint64_t meshRevision_ = 0;
};

}  // namespace ph
