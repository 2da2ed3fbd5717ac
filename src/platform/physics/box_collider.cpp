/*
 * Gives a box collider its world bounds, a point test and a triangle mesh, each derived from the
 * local center and size and the object's transform. CollectNavInput uses the triangles as bake
 * geometry.
 */
#include "platform/physics/box_collider.h"

#include "platform/scene/transform.h"

namespace ph {

Bounds BoxCollider::bounds() const {
    const glm::mat4 m = transform().localToWorldMatrix();
    const Vec3 h = size * 0.5f;
    Bounds b;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        const Vec3 w = Vec3(m * Vec4(corner, 1.f));
        // The first corner sets both ends, so the origin is not drawn into the bounds by mistake.
        if (i == 0)
            b.min = b.max = w;
        else
            b.Encapsulate(w);
    }
    return b;
}

bool BoxCollider::ContainsPoint(const Vec3& worldPoint) const {
    // Testing in local space handles rotation without extra work. With center.x 3 and size.x 2, a
    // local x of 3.8 is 0.8 away, within the half size of 1; points on the surface count as
    // inside.
    const Vec3 local = glm::abs(transform().InverseTransformPoint(worldPoint) - center);
    const Vec3 h = glm::abs(size) * 0.5f;
    return local.x <= h.x && local.y <= h.y && local.z <= h.z;
}

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const {
    const glm::mat4 m = transform().localToWorldMatrix();
    // A negative determinant, as from scale (-1, 1, 1), flips triangle winding; the swapped
    // indices below turn it back.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.f;
    const Vec3 h = size * 0.5f;
    // Per face: outward normal n and in-plane axes u, v with cross(u, v) = n.
    struct Face {
        Vec3 n, u, v;
    };
    static const Face kFaces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : kFaces) {
        // For the +x face of a (2, 4, 6) box centered at 0, c is (1, 0, 0), u is (0, 2, 0) and v
        // is (0, 0, 3).
        const Vec3 c = center + f.n * h, u = f.u * h, v = f.v * h;
        const int base = static_cast<int>(outVertices.size());
        for (const Vec3& p : {c - u - v, c + u - v, c + u + v, c - u + v})
            outVertices.push_back(Vec3(m * Vec4(p, 1.f)));
        if (mirrored)
            outIndices.insert(outIndices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        else
            outIndices.insert(outIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    DescribeCommon(t);
    t.Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_);
}

}  // namespace ph
