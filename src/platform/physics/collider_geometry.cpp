/*
 * Turns capsules and spheres into loose triangles with plain vector maths. AppendCapsule lays
 * rings of points from one pole to the other and joins neighbouring rings with quads, and
 * AppendOutward fixes the winding of each half quad. Vertices are not shared between triangles,
 * and both output vectors are only appended to.
 */
#include "platform/physics/collider_geometry.h"

#include <cmath>

namespace ph::collider_geometry {

void AppendOutward(std::vector<Vec3>& vertices, std::vector<int>& indices, const Vec3& a, const Vec3& b,
                   const Vec3& c, const Vec3& inside) {
    const Vec3 n = glm::cross(b - a, c - a);
    // The squared length of n is four times the squared area. This drops the collapsed half quads
    // at the first pole, and the whole middle band when halfSegment is 0 and the two equator rings
    // coincide.
    if (glm::dot(n, n) < 1e-20f) return;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    // Compares the normal with the direction from inside to the triangle's centroid; when they
    // disagree, b and c swap places, which flips the winding.
    const bool outward = glm::dot(n, (a + b + c) / 3.f - inside) >= 0.f;
    vertices.push_back(outward ? b : c);
    vertices.push_back(outward ? c : b);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of no length would divide by zero below; its end point is the answer.
    if (len2 < 1e-20f) return a;
    const float t = glm::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    return a + ab * t;
}

void AppendCapsule(std::vector<Vec3>& vertices, std::vector<int>& indices, const Vec3& center,
                   const Quat& rotation, int axis, float radius, float halfSegment) {
    constexpr int kRings = 6;  // even: the equator splits the two caps
    constexpr int kSegments = 8;
    Vec3 local[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    const Vec3 along = rotation * local[axis];
    const Vec3 side1 = rotation * local[(axis + 1) % 3];
    const Vec3 side2 = rotation * local[(axis + 2) % 3];

    struct Ring {
        float height, radial, offset;
    };
    std::vector<Ring> rings;
    for (int i = 0; i <= kRings; ++i) {
        const float lat = kPi * static_cast<float>(i) / kRings;
        // At i = 3 both conditions hold, so the equator is pushed twice, once per cap offset. That
        // makes 8 rings, and the band between the two equators is the cylinder wall.
        if (i <= kRings / 2) rings.push_back({std::cos(lat), std::sin(lat), halfSegment});
        if (i >= kRings / 2) rings.push_back({std::cos(lat), std::sin(lat), -halfSegment});
    }
    auto point = [&](const Ring& r, int j) {
        const float lon = 2.f * kPi * static_cast<float>(j) / kSegments;
        return center + along * (r.height * radius + r.offset) +
               (side1 * std::cos(lon) + side2 * std::sin(lon)) * (r.radial * radius);
    };
    const Vec3 a = center + along * halfSegment, b = center - along * halfSegment;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int j = 0; j < kSegments; ++j) {
            const Vec3 p00 = point(rings[i], j), p01 = point(rings[i], j + 1);
            const Vec3 p10 = point(rings[i + 1], j), p11 = point(rings[i + 1], j + 1);
            // The reference point is the nearest one on the inner segment, so it lies within the
            // capsule beside the quad being turned.
            const Vec3 inside = ClosestOnSegment((p00 + p11) * 0.5f, a, b);
            AppendOutward(vertices, indices, p00, p10, p11, inside);
            AppendOutward(vertices, indices, p00, p11, p01, inside);
        }
    }
}

}  // namespace ph::collider_geometry
