/*
 * Checks the signed angle between two directions and the intersection of two segments in the xy
 * plane. Both run through tables whose rows hold a label, the inputs and the expected result, and
 * the label is printed on failure. A last test moves a Line2D's end points after it was built and
 * shows which part of the result follows them.
 */
#include "navigation/l_math.h"
#include "navigation/line_2d.h"

#include <gtest/gtest.h>

#include <string>

namespace ph {
namespace {

struct AngleCase {
    const char* what;
    Vec3 forNormal, toNormal, rotateNormal;
    float degrees;
};

TEST(LMathTest, GetToTargetRotateAngle) {
    const Vec3 up(0, 1, 0), fwd(0, 0, 1), right(1, 0, 0);
    // The axis only chooses the sign: fwd x right is up, so that turn is +90 about up and -90
    // about -up. A cross product that is zero or perpendicular to the axis counts as plus. In the
    // tilted row the angle is 45 in space, though seen along up the two directions coincide.
    const AngleCase cases[] = {
        {"forward to right about up", fwd, right, up, 90.f},
        {"forward to left about up", fwd, -right, up, -90.f},
        {"about down the sign flips", fwd, right, -up, -90.f},
        {"lengths do not matter", 3.f * fwd, Vec3(0.5f, 0, 0.5f), up, 45.f},
        {"equal directions", fwd, fwd, up, 0.f},
        {"opposite directions are +180", fwd, -fwd, -up, 180.f},
        {"zero length", Vec3(0.f), right, up, 0.f},
        {"axis perpendicular to the cross product", fwd, -right, right, 90.f},
        // The full angle in space, not its projection about the axis.
        {"no projection", fwd, Vec3(1, 1, 0), up, 90.f},
        {"no projection, tilted", fwd, Vec3(0, 1, 1), up, 45.f},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(LMath::GetToTargetRotateAngle(c.forNormal, c.toNormal, c.rotateNormal), c.degrees, 1e-3f)
            << c.what;
}

struct CrossCase {
    const char* what;
    Vec3 a1, a2, b1, b2;
    int result;
    Vec2 point;
};

TEST(Line2DTest, Intersection) {
    const Vec2 none(0.f);
    // The screen border row climbs 300 over a run of 600, so at x = 800 it reaches y = 300 + 400 *
    // 0.5 = 500. In the overlapping boxes row, y = x meets y = 1.5 - 0.3x near x = 1.15, past the
    // second segment's end at x = 1.
    const CrossCase cases[] = {
        {"crossing diagonals", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, Line2D::CROSS, {1, 1}},
        {"z is ignored", {0, 0, 5}, {2, 2, -1}, {0, 2, 3}, {2, 0, 0}, Line2D::CROSS, {1, 1}},
        {"shared end point", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, Line2D::CROSS, {1, 0}},
        {"end point on the other's middle",
         {0, 0, 0},
         {4, 0, 0},
         {2, 0, 0},
         {2, 3, 0},
         Line2D::CROSS,
         {2, 0}},
        {"screen border",
         {400, 300, 0},
         {1000, 600, 0},
         {800, 0, 0},
         {800, 600, 0},
         Line2D::CROSS,
         {800, 500}},
        {"overlap on one line", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, Line2D::COLINE, none},
        {"zero length on the other", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {2, 2, 0}, Line2D::COLINE, none},
        {"zero length beside the other",
         {1, 0.5f, 0},
         {1, 0.5f, 0},
         {0, 0, 0},
         {2, 2, 0},
         Line2D::NOT_CROSS,
         none},
        {"lines cross outside the segments",
         {0, 0, 0},
         {1, 0, 0},
         {2, -1, 0},
         {2, 1, 0},
         Line2D::NOT_CROSS,
         none},
        {"boxes overlap, lines cross outside",
         {0, 0, 0},
         {2, 2, 0},
         {0, 1.5f, 0},
         {1, 1.2f, 0},
         Line2D::NOT_CROSS,
         none},
        {"parallel a distance apart", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, Line2D::NOT_CROSS, none},
        {"parallel diagonals", {0, 0, 0}, {2, 2, 0}, {1, 0, 0}, {3, 2, 0}, Line2D::NOT_CROSS, none},
    };
    for (const CrossCase& c : cases) {
        // Starts at a value no row expects, so the rows ending in none pass only if Intersection
        // itself writes zero.
        Vec2 point(-7.f);
        const int result = Line2D(c.a1, c.a2).Intersection(Line2D(c.b1, c.b2), point);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_NEAR(point.x, c.point.x, 1e-4f) << c.what;
        EXPECT_NEAR(point.y, c.point.y, 1e-4f) << c.what;
    }
}

TEST(Line2DTest, CoefficientsAreFixedAtConstruction) {
    Line2D moved({0, 0, 0}, {2, 0, 0});
    moved.point1 = Vec3(0, -5, 0);  // the segment test sees the new point, the line does not
    moved.point2 = Vec3(0, 5, 0);
    Vec2 point;
    // Built afresh from the moved points, the line would cross the other at the origin; COLINE
    // shows it is still y = 0.
    EXPECT_EQ(moved.Intersection(Line2D({-1, 0, 0}, {1, 0, 0}), point), Line2D::COLINE);
}

}  // namespace
}  // namespace ph
