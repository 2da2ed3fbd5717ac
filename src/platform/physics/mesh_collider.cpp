/*
 * Holds a triangle mesh in object space and converts it to world space on request. The vectors are
 * public, so the revision counter is what tells others that their contents changed; SetMesh raises
 * it after all three are replaced.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/scene/transform.h"

namespace ph {

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices,
                           std::vector<Vec2> newUv) {
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    uv = std::move(newUv);
    MarkMeshChanged();
}

Bounds MeshCollider::bounds() const {
    const glm::mat4 m = transform().localToWorldMatrix();
    // An empty mesh yields a box of zero size at the object's position. Otherwise the first vertex
    // replaces this start value, so the origin does not widen the bounds.
    Bounds b{Vec3(m[3]), Vec3(m[3])};
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 w = Vec3(m * Vec4(vertices[i], 1.f));
        if (i == 0)
            b.min = b.max = w;
        else
            b.Encapsulate(w);
    }
    return b;
}

void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const {
    const glm::mat4 m = transform().localToWorldMatrix();
    // A negative determinant means the scale mirrors the mesh, which reverses its winding;
    // swapping two indices below restores it.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.f;
    const int base = static_cast<int>(outVertices.size());
    const int count = static_cast<int>(vertices.size());
    for (const Vec3& v : vertices) outVertices.push_back(Vec3(m * Vec4(v, 1.f)));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Indices are checked against this mesh's own vertex count before base shifts them past
        // what the output already held. A bad triangle is skipped, but its vertices stay in the
        // output.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        if (mirrored)
            outIndices.insert(outIndices.end(), {base + a, base + c, base + b});
        else
            outIndices.insert(outIndices.end(), {base + a, base + b, base + c});
    }
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    DescribeCommon(t);
    t.Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices)
        .Field("uv", &MeshCollider::uv);
}

}  // namespace ph
