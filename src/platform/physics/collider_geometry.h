#pragma once
// Shared helpers for the colliders' plain-maths geometry (no physics library involved).

#include "platform/scene/math.h"

#include <vector>

namespace ph::collider_geometry {

// Appends triangle abc turned so that cross(b - a, c - a) points away from inside; skips slivers.
void AppendOutward(std::vector<Vec3>& vertices, std::vector<int>& indices, const Vec3& a, const Vec3& b,
                   const Vec3& c, const Vec3& inside);

// A coarse capsule (halfSegment 0 gives a sphere) around center along the unit axis.
void AppendCapsule(std::vector<Vec3>& vertices, std::vector<int>& indices, const Vec3& center,
                   const Quat& rotation, int axis, float radius, float halfSegment);

// Closest point to p on segment ab.
Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);

}  // namespace ph::collider_geometry
