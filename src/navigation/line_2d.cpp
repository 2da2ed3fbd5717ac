/*
 * Finds where two segments meet in x and y. The constructor derives the line coefficients once;
 * Intersection first asks checkCross whether the segments touch at all and only then solves the
 * two line equations.
 */
#include "navigation/line_2d.h"

#include <algorithm>
#include <cmath>

namespace ph {
namespace {
float Cross(const Vec3& u, const Vec3& v) { return u.x * v.y - u.y * v.x; }
}  // namespace

Line2D::Line2D(const Vec3& point1, const Vec3& point2) : point1(point1), point2(point2) { calcCoefficient(); }

void Line2D::calcCoefficient() {
    A = point2.y - point1.y;
    B = point1.x - point2.x;
    C = point1.y * point2.x - point1.x * point2.y;
}

bool Line2D::checkCross(const Vec3& sp1, const Vec3& ep1, const Vec3& sp2, const Vec3& ep2) {
    if (std::max(sp1.x, ep1.x) < std::min(sp2.x, ep2.x) || std::min(sp1.x, ep1.x) > std::max(sp2.x, ep2.x) ||
        std::max(sp1.y, ep1.y) < std::min(sp2.y, ep2.y) || std::min(sp1.y, ep1.y) > std::max(sp2.y, ep2.y))
        return false;
    // The second product has its operands swapped, so the result is negative when both ends of one
    // segment lie strictly on the same side of the other.
    if (Cross(sp1 - sp2, ep2 - sp2) * Cross(ep2 - sp2, ep1 - sp2) < 0.f) return false;
    if (Cross(sp2 - sp1, ep1 - sp1) * Cross(ep1 - sp1, ep2 - sp1) < 0.f) return false;
    return true;
}

bool Line2D::isDoubleEqualZero(float data) const { return static_cast<double>(std::fabs(data)) <= EPS; }

int Line2D::Intersection(const Line2D& otherLine, Vec2& intersectantPoint) const {
    intersectantPoint = Vec2(0.f);
    if (!checkCross(point1, point2, otherLine.point1, otherLine.point2)) return NOT_CROSS;
    const float a1 = A, b1 = B, c1 = C;
    const float a2 = otherLine.A, b2 = otherLine.B, c2 = otherLine.C;
    if (isDoubleEqualZero(a1 * b2 - b1 * a2))
        return isDoubleEqualZero((a1 + b1) * c2 - (a2 + b2) * c1) ? COLINE : PARALLEL;
    // Segments (0,0)-(2,2) and (0,2)-(2,0) have coefficients (2,-2,0) and (-2,-2,4), so x = 8 / 8
    // = 1 and y = 8 / 8 = 1.
    intersectantPoint.x = (b2 * c1 - b1 * c2) / (b1 * a2 - a1 * b2);
    intersectantPoint.y = (a1 * c2 - a2 * c1) / (a2 * b1 - a1 * b2);
    return CROSS;
}

}  // namespace ph
